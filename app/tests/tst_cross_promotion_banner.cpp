// The cross-promotion banner in the diary feed's slot, inside the running app root: when it
// shows, what a tap and the close button send and store, and where the links go.
#include "app_models.h"
#include "screen_test.h"
#include "screen_items.h"
#include "tst_notes_support.h"
#include "navigation/navigator.h"
#include "repository/notes_model.h"
#include "models/settings_model.h"

#include <QQuickItem>
#include <QTest>
#include <logic/cross_promotion.h>
#include <preferences_service.h>
#include <storage/key_value_store.h>

using namespace diary;
using notes_test::key;
using notes_test::note;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;
using plinth::CrossPromotionApp;
using plinth::CrossPromotionSettingsImpl;

namespace {

const QString links = QString::fromLatin1(plinth::CrossPromotionUrls::channelName);
const QString kitAnalytics = QStringLiteral("plinth_analytics");
const QString shownKey = CrossPromotionSettingsImpl::shownLaunchNumberKey(CrossPromotionApp::sunquill, "main");
const QString closedKey = CrossPromotionSettingsImpl::closedKey(CrossPromotionApp::sunquill, "main");
const QString storePage = plinth::AppStoreUrl::buildWebUrlForApp(CrossPromotionApp::sunquill).toString();

} // namespace

class TestCrossPromotionBanner : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void showsInTheSlotOnThisLaunch_data();
    void showsInTheSlotOnThisLaunch();
    void tapOpensTheAppOrItsStorePage_data();
    void tapOpensTheAppOrItsStorePage();
    void closedForGood();
    void nothingToPromote_data();
    void nothingToPromote();
    void lastRowWithNothingToPromote();

private:
    void started() override;
    void initCase() override;
    QQuickItem* card() const { return findItem(root(), "crossPromotionCard"); }
    // A fresh main screen, whose feed builds its slot anew.
    void reopenMain();
    // A first day of 3 entries, so the slot follows it, and with `dayBefore` one more day after the slot.
    static void seed(bool dayBefore);
    QStringList kitEvents() const;
    QStringList launched() const;

    bool m_installed = false;
};

void TestCrossPromotionBanner::started()
{
    m_root.host.serve(links);
    m_root.host.script(links, "canLaunch", FakeHost::Answer::by([this](const platform::MethodCall& call) {
        return platform::Reply::success(m_installed &&
                                        call.argument("url").toString() == QLatin1String("sunquill://"));
    }));
    m_root.host.script(links, "launch", FakeHost::Answer::with(true));
    m_root.host.serve(kitAnalytics);
    m_root.host.script(kitAnalytics, "trackEvent", FakeHost::Answer::with({}));
    seed(true);
}

void TestCrossPromotionBanner::initCase()
{
    auto& kit = plinth::PreferencesService::instance();
    runTask(kit.setInt(shownKey, -1));
    runTask(kit.setBool(closedKey, false));
    m_installed = false;
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed("pink")));
    reopenMain();
}

void TestCrossPromotionBanner::seed(bool dayBefore)
{
    auto& notes = *appModels().get<NotesModel>();
    runTask(notes.clearDatabase());
    for (int hour : {9, 12, 18})
        runTask(notes.addNote(note(-1, key(2024, 6, 2, hour), QStringLiteral("Entry at %1").arg(hour))));
    if (dayBefore)
        runTask(notes.addNote(note(-1, key(2024, 6, 1), QStringLiteral("The day before"))));
}

void TestCrossPromotionBanner::reopenMain()
{
    auto& navigator = NavigationService::navigator();
    navigator.pushNamedAndRemoveUntil("/main", [](const Route&) { return false; });
    QVERIFY(waitUntil([&] {
        auto* stack = findItem(root(), "pageStack");
        return navigator.depth() == 1 && stack && !stack->property("busy").toBool() &&
               findItem(root(), "promotionSlot");
    }));
    // The seeded days' cards play their appearance, moving the slot: taps wait for the end.
    waitForStillPicture(m_root.view.get(), 2000);
}

QStringList TestCrossPromotionBanner::kitEvents() const
{
    QStringList out;
    for (const auto& call : m_root.host.calls(kitAnalytics, "trackEvent")) {
        const QCborMap args = call.arguments.toMap();
        out << args.value(QStringLiteral("name")).toString() + " from=" +
                   args.value(QStringLiteral("params")).toMap().value(QStringLiteral("from")).toString();
    }
    return out;
}

QStringList TestCrossPromotionBanner::launched() const
{
    QStringList out;
    for (const auto& call : m_root.host.calls(links, "launch"))
        out << call.arguments.toMap().value(QStringLiteral("url")).toString();
    return out;
}

void TestCrossPromotionBanner::showsInTheSlotOnThisLaunch_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QColor>("background");
    QTest::newRow("light") << "pink" << QColor(0xFF, 0xF0, 0xE2);
    QTest::newRow("dark") << "pink_dark" << QColor(0x44, 0x44, 0x43);
}

void TestCrossPromotionBanner::showsInTheSlotOnThisLaunch()
{
    QFETCH(QString, theme);
    QFETCH(QColor, background);
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed(theme)));
    reopenMain();
    QVERIFY(waitUntil([&] { return card() != nullptr; }));
    QQuickItem* slot = findItem(root(), "promotionSlot");
    QVERIFY(slot->isAncestorOf(card()));
    // The slot's insets: 16 at the sides, 2 above, 8 below (a row follows).
    const QRectF inSlot = card()->mapRectToItem(slot, QRectF(0, 0, card()->width(), card()->height()));
    QCOMPARE(inSlot.left(), 16.0);
    QCOMPARE(inSlot.top(), 2.0);
    QCOMPARE(slot->width() - inSlot.right(), 16.0);
    QCOMPARE(slot->height() - inSlot.bottom(), 8.0);
    QCOMPARE(findItem(card(), "crossPromotionDescription")->property("text").toString(),
             QStringLiteral("Get inspired and motivated with Sunquill"));
    QCOMPARE(findItem(card(), "crossPromotionAction")->property("text").toString(), QStringLiteral("Install"));
    QVERIFY(!findItem(root(), "promotionSeparator"));
    // This launch is stored as the one it was shown in.
    const qint64 launch = appModels().get<SettingsModel>()->launchCount();
    QVERIFY(waitUntil([&] { return plinth::PreferencesService::instance().getInt(shownKey, -1) == launch; }));

    const QImage shot = saveScreenshot(m_root.view.get(), "cross_promotion_banner_" + QString(QTest::currentDataTag()));
    const QPointF inside = card()->mapToScene(QPointF(card()->width() * 0.55, 8));
    QCOMPARE(shot.pixelColor(inside.toPoint()).rgb(), background.rgb());

    // Built again in the same launch (a new feed), it shows the same app.
    reopenMain();
    QVERIFY(waitUntil([&] { return card() != nullptr; }));
}

void TestCrossPromotionBanner::tapOpensTheAppOrItsStorePage_data()
{
    QTest::addColumn<bool>("installedMeanwhile");
    QTest::addColumn<QString>("url");
    QTest::newRow("not installed: the store page") << false << storePage;
    QTest::newRow("installed meanwhile: the app") << true << "sunquill://";
}

void TestCrossPromotionBanner::tapOpensTheAppOrItsStorePage()
{
    QFETCH(bool, installedMeanwhile);
    QFETCH(QString, url);
    QVERIFY(waitUntil([&] { return card() != nullptr; }));
    m_installed = installedMeanwhile;
    tapItem(m_root.view.get(), findItem(card(), "crossPromotionIcon"));
    QVERIFY(waitUntil([&] { return !launched().isEmpty(); }));
    QCOMPARE(launched(), QStringList{url});
    QCOMPARE(kitEvents(), QStringList{"CrossPromotionBannerClick from=main"});
    QVERIFY(card()); // a tap leaves the banner as it is
}

void TestCrossPromotionBanner::closedForGood()
{
    QVERIFY(waitUntil([&] { return card() != nullptr; }));
    tapItem(m_root.view.get(), findItem(card(), "btn:crossPromotionClose"));
    QVERIFY(waitUntil([&] { return !card(); }));
    QVERIFY(findItem(root(), "promotionSeparator"));
    QCOMPARE(kitEvents(), QStringList{"CrossPromotionBannerClose from=main"});
    QVERIFY(launched().isEmpty());
    QVERIFY(waitUntil([] { return plinth::PreferencesService::instance().getBool(closedKey); }));
    // Written to the preferences file that the next start reads.
    QVERIFY(waitUntil([] {
        return platform::KeyValueStore(platform::KeyValueStore::shared()->path()).getBool(closedKey) == true;
    }));

    reopenMain();
    QVERIFY(m_root.passTime(std::chrono::milliseconds(300))); // a while with nothing to wait for: the banner may not come in it
    QVERIFY(!card());
    QVERIFY(findItem(root(), "promotionSeparator"));
}

void TestCrossPromotionBanner::nothingToPromote_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("closed");
    QTest::newRow("installed") << true << false;
    QTest::newRow("closed before") << false << true;
}

void TestCrossPromotionBanner::nothingToPromote()
{
    QFETCH(bool, installed);
    QFETCH(bool, closed);
    QVERIFY(waitUntil([&] { return card() != nullptr; }));
    m_installed = installed;
    runTask(plinth::PreferencesService::instance().setBool(closedKey, closed));
    runTask(plinth::PreferencesService::instance().setInt(shownKey, -1));
    reopenMain();
    QVERIFY(m_root.passTime(std::chrono::milliseconds(300))); // a while with nothing to wait for: the banner may not come in it
    QVERIFY(!card());
    // Only the line between the two cards, without the banner's insets.
    QQuickItem* line = findItem(root(), "promotionSeparator");
    QVERIFY(line);
    QCOMPARE(findItem(root(), "promotionSlot")->height(), line->height());
    QCOMPARE(line->width(), findItem(root(), "promotionSlot")->width());
    QCOMPARE(plinth::PreferencesService::instance().getInt(shownKey, -1), -1);
}

// The slot as the feed's last row shows nothing at all while there is nothing to promote.
void TestCrossPromotionBanner::lastRowWithNothingToPromote()
{
    seed(false);
    m_installed = true;
    reopenMain();
    QVERIFY(m_root.passTime(std::chrono::milliseconds(300))); // a while with nothing to wait for: the banner may not come in it
    QVERIFY(!card());
    QVERIFY(!findItem(root(), "promotionSeparator"));
    seed(true);
}

QTEST_MAIN(TestCrossPromotionBanner)
#include "tst_cross_promotion_banner.moc"
