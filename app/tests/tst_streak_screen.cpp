// The streak screen and the congratulation dialog inside the running app root: what opening
// and closing store and send, the tiles for counts 0, 3 and 7, and the gift in both themes;
// the chart's day cells as a list model.
// Saves streak_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "screen_test.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "service/preferences_service.h"
#include "streak_screens/streak_presentation.h"
#include "app_models.h"
#include "screen_items.h"
#include "models/settings_model.h"
#include "streak_screens/streak_screen_controller.h"
#include "themes/diary_theme.h"

#include <QAbstractItemModelTester>
#include <QCborArray>
#include <QDir>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QSignalSpy>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const DiaryTheme& theme(const QString& textForm)
{
    return themeNamed(textForm);
}

// Also items that are not visible.
QQuickItem* findAnyItem(QQuickItem* root, const QString& name)
{
    // The null check lets callers pass in a lookup that found nothing. The root is null before the
    // view has a root object, and a lookup nested in another, such as the gift inside the seventh
    // icon, then ends in a failed check and not in a crash.
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // The search goes depth first and tests an item before its children, so of two items with the
    // same name the earlier one in child order wins. It follows visual children, so an item given
    // another visual parent is found under that one.
    const QList<QQuickItem*> children = root->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = findAnyItem(child, name))
            return found;
    return nullptr;
}

const QString loggingChannel = AppRootFixture::loggingChannel;

} // namespace

// Every test that pushes a route ends by waiting for /main, and those that change the theme or the
// locale put pink or en_US back. A new test has to do the same, because the next one starts from
// what it leaves behind.
class TestStreakScreen : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void cellsFollowTheCount_data();
    void cellsFollowTheCount();
    void screen_data();
    void screen();
    void brokenStreakFromThemesShowsZero();
    void screenInOtherScripts_data();
    void screenInOtherScripts();
    void backGestureAndImIn();
    void congratulation_data();
    void congratulation();

private:
    std::shared_ptr<PreferencesService> prefs() const
    {
        return platform::ServiceLocator::instance().get<PreferencesService>();
    }
    void setStreak(int count, const QDateTime& last);
    // Gives null while the page is not there yet, so tests wait for a name before they read its
    // properties.
    QQuickItem* item(const QString& name) const { return findAnyItem(m_root.view->rootObject(), name); }
    QQuickItem* stack() const { return item(QStringLiteral("pageStack")); }
    void tap(const QString& name);
    QImage shoot(const QString& name);
    // Events sent since the last clear, as "Name" or "Name key=value".
    QStringList events() const;

};

// Writes the two stored values directly and so bypasses the counting of saves. The date is stored
// as milliseconds since the epoch. Each write is run to its end, so a route pushed afterwards
// finds the new values.
void TestStreakScreen::setStreak(int count, const QDateTime& last)
{
    runTask(prefs()->setInt("streakActionsCount", count));
    runTask(prefs()->setInt("streakLastActionDate", last.toMSecsSinceEpoch()));
}

void TestStreakScreen::tap(const QString& name)
{
    QQuickItem* target = item(name);
    // A missing item is reported by name here, before its size is read.
    QVERIFY2(target, qPrintable(name));
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    // The click goes to the window at the item's centre and not to the item itself, so anything
    // lying over the item would take it. An item of 40 by 40 at (16, 700) is clicked at (36, 720).
    QTest::mouseClick(m_root.view.get(), Qt::LeftButton, {}, centre.toPoint());
}

QImage TestStreakScreen::shoot(const QString& name)
{
    return saveScreenshot(m_root.view.get(), "streak_" + name);
}

QStringList TestStreakScreen::events() const
{
    return m_root.trackedEvents();
}

// The changed rows run from the smaller count to the larger one minus 1. Going from 3 to 7 marks
// days 4 to 7, which are rows 3 to 6; going from 5 to 0 clears rows 0 to 4.
void TestStreakScreen::cellsFollowTheCount_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("firstChanged"); // rows; -1: no change
    QTest::addColumn<int>("lastChanged");
    QTest::newRow("0 to 3") << 0 << 3 << 0 << 2;
    QTest::newRow("3 to 7") << 3 << 7 << 3 << 6;
    QTest::newRow("broken: 5 to 0") << 5 << 0 << 0 << 4;
    QTest::newRow("same") << 4 << 4 << -1 << -1;
}

void TestStreakScreen::cellsFollowTheCount()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, firstChanged);
    QFETCH(int, lastChanged);
    StreakScreenController controller;
    QAbstractItemModel& cells = *controller.cells();
    // The tester watches the model through both count changes and reports a broken model rule as a
    // test failure. The controller is declared first, so it outlives the tester and the spy.
    QAbstractItemModelTester tester(&cells, QAbstractItemModelTester::FailureReportingMode::QtTest);
    controller.setActionsCount(from);
    // Created after the starting count is set, so it records the second change alone.
    QSignalSpy changed(&cells, &QAbstractItemModel::dataChanged);
    controller.setActionsCount(to);

    if (firstChanged < 0) {
        QCOMPARE(changed.size(), 0);
    } else {
        // One signal has to cover the whole range; its arguments are the first index, the last
        // index and the changed roles. Only the done role may be listed, since a cell's day, its
        // text and its last mark do not depend on the count.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), firstChanged);
        QCOMPARE(changed[0][1].toModelIndex().row(), lastChanged);
        QCOMPARE(changed[0][2].value<QList<int>>(), QList<int>{StreakCellsModel::DoneRole});
    }
    QCOMPARE(cells.rowCount(), 7);
    // Rows count from 0 and days from 1. With a count of 3, rows 0 to 2 are done and row 3 is not;
    // only row 0 has the singular "day".
    for (int row = 0; row < 7; ++row) {
        const QModelIndex i = cells.index(row, 0);
        QCOMPARE(i.data(StreakCellsModel::DayRole).toInt(), row + 1);
        QCOMPARE(i.data(StreakCellsModel::DayTextRole).toString(), row == 0 ? "day" : "days");
        QCOMPARE(i.data(StreakCellsModel::DoneRole).toBool(), row < to);
        QCOMPARE(i.data(StreakCellsModel::LastRole).toBool(), row == 6);
    }
}

void TestStreakScreen::screen_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("themeName");
    QTest::addColumn<QString>("countText");
    for (const QString t : {"pink", "pink_dark"}) {
        QTest::addRow("0_%s", qPrintable(t)) << 0 << t << "0 days";
        QTest::addRow("3_%s", qPrintable(t)) << 3 << t << "3 days";
        QTest::addRow("7_%s", qPrintable(t)) << 7 << t << "7 days";
    }
}

void TestStreakScreen::screen()
{
    QFETCH(int, count);
    QFETCH(QString, themeName);
    QFETCH(QString, countText);
    const DiaryTheme& current = theme(themeName);
    runTask(appModels().get<SettingsModel>()->setTheme(current));
    // Dated now, the last action belongs to today, so the count is not taken for a broken streak.
    setStreak(count, QDateTime::currentDateTime());
    // With -1 stored as "not shown yet", the later check for a value above 0 proves that opening
    // the page wrote the time.
    runTask(prefs()->setInt("streakScreenLastShownTimestamp", -1));

    StreakScreenArguments arguments;
    arguments.fromNote = true;
    NavigationService::navigator().pushNamed("/streak", QVariant::fromValue(arguments));
    QVERIFY(waitUntil([&] { return item("streakScreen") && settled(); }));

    QCOMPARE(item("streakCountText")->property("text").toString(), countText);
    // The first six tiles are plain days: with a count of 3, icons 1 to 3 are done and 4 to 6 are
    // not. The seventh holds the gift and is checked on its own.
    for (int day = 1; day <= 6; ++day) {
        QQuickItem* icon = item(QStringLiteral("streakIcon%1").arg(day));
        QVERIFY(icon);
        QCOMPARE(icon->property("isDone").toBool(), day <= count);
        QCOMPARE(icon->property("isLast").toBool(), false);
    }
    // Searching inside the seventh tile ties the picture to that tile. The search also returns
    // hidden items, so visibility needs its own check.
    QQuickItem* gift = findAnyItem(item("streakIcon7"), "giftPicture");
    QVERIFY(gift && gift->isVisible());
    QCOMPARE(gift->property("assetName").toString(),
             QStringLiteral("assets/streak_screen/gift_icon_%1.svg").arg(current.isDark() ? "dark" : "light"));
    // Opened after a save: today is marked, and the showing is sent with the count.
    QVERIFY(prefs()->getInt("streakScreenLastShownTimestamp", -1) > 0);
    QVERIFY(waitUntil([&] { return events().size() == 1; }));
    QCOMPARE(events(), QStringList{QStringLiteral("StreakDialogShow streak=%1").arg(count)});

    // The picture must measure exactly 390 by 844, which also keeps the pixel read below inside
    // it, 20 in from the right edge. Lightness runs from 0 to 255, so 128 divides dark from light.
    const QImage shot = shoot(QStringLiteral("%1_%2").arg(count).arg(themeName));
    QCOMPARE(shot.size(), QSize(390, 844));
    // The page background follows the theme.
    QCOMPARE(shot.pixelColor(370, 300).lightness() < 128, current.isDark());

    tap("streakCloseTouchArea");
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
    QVERIFY(waitUntil([&] { return events().size() == 2; }));
    QCOMPARE(events().last(), QStringLiteral("StreakDialogClose action=close"));
    runTask(appModels().get<SettingsModel>()->setTheme(theme("pink")));
}

void TestStreakScreen::screenInOtherScripts_data()
{
    QTest::addColumn<QString>("locale");
    for (const char* locale : {"ja_JP", "ko_KR", "zh_CN", "th_TH"})
        QTest::newRow(locale) << QString::fromLatin1(locale);
}

void TestStreakScreen::screenInOtherScripts()
{
    QFETCH(QString, locale);
    // As a system locale change reaches the app.
    QLocale::setDefault(QLocale(locale));
    QCoreApplication::sendEvent(QCoreApplication::instance(), new QEvent(QEvent::LocaleChange));
    setStreak(3, QDateTime::currentDateTime());
    StreakScreenArguments arguments;
    arguments.fromNote = true;
    NavigationService::navigator().pushNamed("/streak", QVariant::fromValue(arguments));
    QVERIFY(waitUntil([&] { return item("streakScreen") && settled(); }));
    const QString countText = item("streakCountText")->property("text").toString();
    // This proves only that the text is no longer the English one. Whether the script is drawn
    // properly is left to whoever looks at the picture.
    QVERIFY2(!countText.contains(QStringLiteral("days")), qPrintable(countText));
    shoot(QStringLiteral("3_%1").arg(locale));

    tap("streakCloseTouchArea");
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
    // Later tests compare with English text such as "0 days", so the default locale has to go
    // back.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QCoreApplication::sendEvent(QCoreApplication::instance(), new QEvent(QEvent::LocaleChange));
}

void TestStreakScreen::brokenStreakFromThemesShowsZero()
{
    // Two days back leaves one whole day without a save, which breaks the streak. A last save
    // yesterday would still keep it alive.
    setStreak(3, QDateTime::currentDateTime().addDays(-2));
    runTask(prefs()->setInt("streakScreenLastShownTimestamp", -1));
    StreakScreenArguments arguments; // from the themes screen
    NavigationService::navigator().pushNamed("/streak", QVariant::fromValue(arguments));
    QVERIFY(waitUntil([&] { return item("streakScreen") && settled(); }));
    QCOMPARE(item("streakCountText")->property("text").toString(), QStringLiteral("0 days"));
    // Read from the preferences and not from the page: opening the screen has to store the zero as
    // well as show it.
    QCOMPARE(prefs()->getInt("streakActionsCount"), 0);
    // Opened from the themes screen, the page leaves this untouched, so the visit does not use up
    // today's showing after a save.
    QCOMPARE(prefs()->getInt("streakScreenLastShownTimestamp", -1), -1);
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
}

void TestStreakScreen::backGestureAndImIn()
{
    setStreak(2, QDateTime::currentDateTime());
    NavigationService::navigator().pushNamed("/streak", QVariant::fromValue(StreakScreenArguments()));
    QVERIFY(waitUntil([&] { return item("streakScreen") && settled(); }));
    QVERIFY(NavigationService::navigator().popByGesture());
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
    QVERIFY(waitUntil([&] { return events().size() == 2; }));
    QCOMPARE(events().last(), QStringLiteral("StreakDialogClose action=back"));

    // Without clearing, the two events of the first visit would satisfy the wait for two events
    // below before the second visit had sent its own.
    m_root.host.clearCalls();
    NavigationService::navigator().pushNamed("/streak", QVariant::fromValue(StreakScreenArguments()));
    QVERIFY(waitUntil([&] { return item("streakScreen") && settled(); }));
    tap("streakImInButton");
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
    QVERIFY(waitUntil([&] { return events().size() == 2; }));
    QCOMPARE(events(), (QStringList{"StreakDialogShow streak=2", "StreakDialogClose action=ready"}));
}

void TestStreakScreen::congratulation_data()
{
    QTest::addColumn<QString>("themeName");
    QTest::newRow("pink") << "pink";
    QTest::newRow("pink_dark") << "pink_dark";
}

void TestStreakScreen::congratulation()
{
    QFETCH(QString, themeName);
    const DiaryTheme& current = theme(themeName);
    runTask(appModels().get<SettingsModel>()->setTheme(current));
    // A gap of three days would break a shorter streak, but a complete one of 7 stays complete, so
    // the dialog is still due.
    setStreak(7, QDateTime::currentDateTime().addDays(-3));
    runTask(prefs()->setBool("congratulationStreakDialogDisplayed", false));

    bool shown = false;
    bool done = false;
    // The coroutine writes to locals of this test through references. The lambda is therefore a
    // named variable that lives as long as they do, and the test waits for done before it ends.
    auto show = [&]() -> QCoro::Task<void> {
        shown = co_await showStreakScreenOrDialogIfNeeded(appModels());
        done = true;
    };
    // Started in the background so that the test can go on and tap the dialog; runTask would hold
    // the test here until the coroutine had finished.
    platform::spawn(show());
    QVERIFY(waitUntil([&] { return item("congratulationStreakDialog") != nullptr; }));
    // The flag is already stored while the dialog is open, before any button is tapped.
    QVERIFY(prefs()->getBool("congratulationStreakDialogDisplayed"));
    QQuickItem* gift = item("congratulationGift");
    QCOMPARE(gift->property("assetName").toString(),
             QStringLiteral("assets/streak_screen/gift_icon_%1.svg").arg(current.isDark() ? "dark" : "light"));
    QVERIFY(item("congratulationConfetti"));
    // Waits for the card to reach full opacity and size. Waiting for the whole window to come to
    // rest would not work with the confetti in flight.
    QTRY_VERIFY(item("congratulationCard")->opacity() == 1.0 && item("congratulationCard")->scale() == 1.0);
    // The confetti never rests: the picture is taken as it flies.
    saveScreenshot(m_root.view.get(), QStringLiteral("streak_congratulation_%1").arg(themeName), ShotMoment::Now);

    tap("congratulationClaimButton");
    QVERIFY(waitUntil([&] { return done && NavigationService::navigator().topRouteName() == "/themes"; }));
    QVERIFY(shown);
    QCOMPARE(events(), (QStringList{"StreakDialogAchievedShow", "StreakDialogAchievedClaimClick"}));
    // Once per installation: the next save shows nothing.
    QCOMPARE(runTask(showStreakScreenOrDialogIfNeeded(appModels())), false);
    NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
    runTask(appModels().get<SettingsModel>()->setTheme(theme("pink")));
}

QTEST_MAIN(TestStreakScreen)
#include "tst_streak_screen.moc"
