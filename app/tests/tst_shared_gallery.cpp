// Every shared element and dialog drawn offscreen in the light and the dark theme, saved as
// shared_gallery_*.png and shared_dialog_*.png to $DIARY_TEST_OUTPUT for a person to look at;
// with the few behaviours a picture cannot show (the cut title, the expandable text).
#include "app_models.h"
#include "screen_test.h"
#include "navigation/navigator.h"
#include "screen_items.h"
#include "service/analytics_service.h"
#include "common/text_cut.h"
#include "models/settings_model.h"
#include "themes/diary_theme.h"
#include "widgets/dialogs/diary_dialogs.h"
#include "widgets/dialogs/selector_dialog_state.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QSignalSpy>
#include <QVariantMap>
#include <testing/fake_host.h>
#include <testing/stepped_animations.h>

using namespace diary;
using namespace std::chrono_literals;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const DiaryTheme& theme(const QString& textForm) {
    return themeNamed(textForm);
}

QUrl galleryFile(const char* name) {
    return QUrl::fromLocalFile(QStringLiteral(GALLERY_DIR "/") + QLatin1String(name));
}

} // namespace

class TestSharedGallery : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void elements_data();
    void elements();
    void dialogs_data();
    void dialogs();
    void headerTitleCut();

private:
    void useTheme(const QString& name);
};

void TestSharedGallery::useTheme(const QString& name) {
    runTask(appModels().get<SettingsModel>()->setTheme(theme(name)));
    QVERIFY(waitForStillPicture(view()));
}

void TestSharedGallery::elements_data() {
    QTest::addColumn<QString>("themeName");
    QTest::newRow("light") << "pink";
    QTest::newRow("dark") << "pink_dark";
}

void TestSharedGallery::elements() {
    QFETCH(QString, themeName);
    useTheme(themeName);
    QQmlComponent component(view()->engine(), galleryFile("SharedGallery.qml"));
    QScopedPointer<QQuickItem> gallery(qobject_cast<QQuickItem*>(component.create()));
    QVERIFY2(gallery, qPrintable(component.errorString()));
    // The rows place their items when the window draws: a tap before the first frame with the
    // gallery misses the menu.
    QSignalSpy drawn(view(), &QQuickWindow::frameSwapped);
    gallery->setParentItem(root());
    gallery->setZ(1000);
    QVERIFY(drawn.wait());
    const QImage elements = saveScreenshot(view(), "shared_gallery_elements_" + themeName);
    QCOMPARE(elements.pixelColor(380, 835).lightness() < 128, theme(themeName).isDark());

    // A quick tap keeps the pressed colour for 120 ms after the release.
    QQuickItem* clickable = findItem(gallery.get(), "galleryClickable");
    QSignalSpy tapped(clickable, SIGNAL(tapped()));
    tapItem(view(), clickable);
    QCOMPARE(tapped.count(), 1);
    QVERIFY(clickable->property("pressed").toBool());
    QVERIFY(waitUntil([&] { return !clickable->property("pressed").toBool(); }));

    // A picture that is not an SVG keeps its own colours: no tint.
    QQuickItem* webp = findItem(gallery.get(), "webpIcon");
    QVERIFY(findItem(webp, "iconImage") && !findItem(webp, "iconPicture"));

    // The long title is cut three characters before the edge and ends with "…".
    QQuickItem* title = findItem(findItem(gallery.get(), "longHeader"), "headerTitle");
    const QString shown = title->property("text").toString();
    QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() < 40, qPrintable(shown));
    QVERIFY(title->property("contentWidth").toReal() <= title->width());

    // The expandable text: three lines with "… more" until the link is tapped, then all of it.
    QQuickItem* expandable = findItem(gallery.get(), "galleryExpandable");
    QVERIFY(expandable->property("showsLink").toBool());
    const qreal lineHeight = QFontMetricsF(expandable->property("font").value<QFont>()).lineSpacing();
    const qreal collapsedHeight = expandable->property("contentHeight").toReal();
    QVERIFY2(collapsedHeight > 2.5 * lineHeight && collapsedHeight < 3.5 * lineHeight,
             qPrintable(QString::number(collapsedHeight)));
    QMetaObject::invokeMethod(expandable, "linkActivated", Q_ARG(QString, "more"));
    QVERIFY(!expandable->property("collapsed").toBool());
    QVERIFY(!expandable->property("showsLink").toBool());
    QVERIFY(expandable->property("contentHeight").toReal() > 3.5 * lineHeight);

    tapItem(view(), findItem(gallery.get(), "galleryMenu"));
    QVERIFY(waitUntil([&] { return findItem(gallery.get(), "galleryMenu")->property("menuOpen").toBool(); }));
    saveScreenshot(view(), "shared_gallery_menu_" + themeName);
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(200, 800)); // outside: closes it
    QVERIFY(
        waitUntil([&] { return !findItem(gallery.get(), "galleryMenu")->property("menuOpen").toBool(); }));

    // A new action row slides in from the right over 400 ms; the old one leaves. On a stepped
    // clock: what shows 150 ms in is what the curves show then, however late the machine runs.
    QQuickItem* bar = findItem(gallery.get(), "appBarActions");
    QVERIFY(findItem(bar, "actions:read"));
    QQuickItem* appBar = bar->parentItem();
    {
        platform::testing::SteppedAnimations clock;
        appBar->setProperty("animateActions", true);
        appBar->setProperty("actionsKey", "edit");
        QVERIFY(waitUntil([&] { return clock.isRunning(); })); // the slides have reached the clock
        clock.step(150ms);
        QVERIFY(findItem(bar, "actions:edit") && findItem(bar, "actions:read")); // both during the change
        clock.step(250ms);
        // The row that left is deleted later: called from here, outside any event, only a loop
        // that sends deferred deletes itself deletes it.
        platform::testing::drainEvents();
        QVERIFY(!findItem(bar, "actions:read"));
        QQuickItem* row = findItem(bar, "actions:edit");
        QCOMPARE(row->opacity(), 1.0);
        QCOMPARE(row->mapToItem(appBar, QPointF(row->width(), 0)).x(), appBar->width() - 8);
        // Two changes in quick succession leave only the last row, none half way out.
        appBar->setProperty("actionsKey", "first");
        QVERIFY(waitUntil([&] { return clock.isRunning(); }));
        clock.step(100ms); // the second change comes while the first runs
        QVERIFY(findItem(bar, "actions:first") && findItem(bar, "actions:edit"));
        appBar->setProperty("actionsKey", "second");
        clock.step(400ms);
        platform::testing::drainEvents();
        QCOMPARE(bar->childItems().size(), 1);
        QCOMPARE(bar->childItems().first()->objectName(), QStringLiteral("actions:second"));
        QCOMPARE(bar->childItems().first()->opacity(), 1.0);
    }

    gallery->setProperty("page", 1);
    saveScreenshot(view(), "shared_gallery_pickers_" + themeName);
}

void TestSharedGallery::dialogs_data() {
    QTest::addColumn<QString>("themeName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QVariantMap>("properties");
    const QString initial = SelectorDialogState::toText(QDateTime(QDate(2024, 9, 1), QTime(21, 5)));
    for (const QString themeName : {"pink", "pink_dark"}) {
        const QByteArray suffix = themeName.toLatin1();
        QTest::addRow("text_%s", suffix.constData())
            << themeName << "text" << galleryFile("SharedGalleryTextDialog.qml") << QVariantMap();
        QTest::addRow("question_%s", suffix.constData())
            << themeName << "question" << DiaryDialogUrls::textDialogWithCancelAction()
            << QVariantMap{{"title", "Delete this entry?"},
                           {"text", "The entry and its photos are deleted for good."},
                           {"actionText", "Delete"},
                           {"actionType", "negative"}};
        QTest::addRow("question_without_text_%s", suffix.constData())
            << themeName << "question_without_text" << DiaryDialogUrls::textDialogWithCancelAction()
            << QVariantMap{{"title", "Leave without saving?"}, {"actionText", "Leave"}};
        QTest::addRow("input_%s", suffix.constData())
            << themeName << "input" << DiaryDialogUrls::textInputDialog()
            << QVariantMap{{"title", "Your name"},
                           {"description", "We show it on the diary tab."},
                           {"hint", "Name"},
                           {"initialText", "Anna"},
                           {"leadingIcon", "assets/common/more_icon.svg"}};
        QTest::addRow("date_%s", suffix.constData())
            << themeName << "date" << DiaryDialogUrls::dateSelectorDialog()
            << QVariantMap{{"initial", initial}};
        QTest::addRow("time_%s", suffix.constData())
            << themeName << "time" << DiaryDialogUrls::timeOfDaySelectorDialog()
            << QVariantMap{{"initial", initial}, {"amPm", true}};
        QTest::addRow("calendar_%s", suffix.constData())
            << themeName << "calendar" << DiaryDialogUrls::calendarDateSelectorDialog()
            << QVariantMap{{"initial", initial}};
    }
}

void TestSharedGallery::dialogs() {
    QFETCH(QString, themeName);
    QFETCH(QString, name);
    QFETCH(QUrl, url);
    QFETCH(QVariantMap, properties);
    useTheme(themeName);
    auto& navigator = NavigationService::navigator();
    navigator.showDialog(url, properties);
    QVERIFY(waitUntil([&] { return findItem(topDialog(root()), "dialogCard"); }));
    const QImage shot = saveScreenshot(view(), QStringLiteral("shared_dialog_%1_%2").arg(name, themeName));
    QQuickItem* card = findItem(topDialog(root()), "dialogCard");
    // 16 from each side; the barrier dims what lies around the card.
    QCOMPARE(card->width(), view()->width() - 32.0);
    const QPointF inside = card->mapToScene(QPointF(card->width() - 6, card->height() / 2));
    QCOMPARE(shot.pixelColor(inside.toPoint()).lightness() < 128, theme(themeName).isDark());
    if (name.startsWith("question")) { // 16 after the title and 32 after a text; 24 without one
        const bool withText = name == "question";
        QCOMPARE(findItem(topDialog(root()), "dialogGap")->height(), withText ? 32.0 : 24.0);
        QCOMPARE(findItem(topDialog(root()), "dialogText") != nullptr, withText);
    }
    navigator.pop();
    QVERIFY(waitUntil([&] { return !topDialog(root()); }));
}

void TestSharedGallery::headerTitleCut() {
    QFont font(QStringLiteral("Nunito"));
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    const QString title = QStringLiteral("Notification settings");
    const qreal width = QFontMetricsF(font).horizontalAdvance(title);
    QCOMPARE(TextCut::headerTitle(title, font, std::ceil(width)), title);
    // One character too long: the character at the edge is the last one; three further back.
    QCOMPARE(TextCut::headerTitle(title, font, width - 1), title.left(title.size() - 4) + QChar(0x2026));
    QCOMPARE(TextCut::headerTitle(title, font, 1), QString(QChar(0x2026)));
}

QTEST_MAIN(TestSharedGallery)
#include "tst_shared_gallery.moc"
