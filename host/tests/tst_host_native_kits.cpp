#include "ad_area.h"
#include "host_channels.h"
#include "host_window.h"
#include "notification_banner.h"

#include "adapters/house_ad_adapter.h"
#include "alert_rating_controller.h"
#include "feedback_screens.h"
#include "manager/ads_manager.h"
#include "mediation/app_open_ads_mediator.h"
#include "mediation/banner_ads_mediator.h"
#include "mediation/interstitial_ads_mediator.h"
#include "units/ad_unit_parameters_native.h"
#include "units/app_open_ad_unit_native_base.h"
#include "settings/application_settings_access.h"
#include "settings/settings_provider.h"
#include "menu/debug_menu_manager.h"
#include "rating_alert_controller.h"
#include "user_feedback_manager.h"

#include "main.h"
#include "navigation/navigator.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <paths/app_paths.h>
#include <app/url_opener.h>
#include <QQuickItem>
#include <QQuickWidget>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <channels/messenger.h>
#include <testing/fake_host.h>

using platform::testing::runTask;

// The app's rating, feedback, debug-menu and ads calls open the native screens over the host
// window and drive the house ads.
class TestHostNativeKits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void appCallsReachTheKits();
    void shareOpensTheAppLink();
    void shareWithoutABrowserIsTold();
    void feedbackWithoutAMailProgramIsKeptAndTold();
    void dialogsOverTheRunningApp();
    void stoppedAdsStayStoppedOverARestore();
};

namespace {

// The window as the user sees it, with `dialog` (a window of its own) centred over it on the dimmed page.
QImage over(QWidget& window, QWidget* dialog) {
    QImage shot(window.size(), QImage::Format_ARGB32);
    QPainter painter(&shot);
    painter.drawPixmap(0, 0, window.grab());
    if (dialog) {
        painter.fillRect(shot.rect(), QColor(0, 0, 0, 100));
        painter.drawPixmap((window.width() - dialog->width()) / 2, (window.height() - dialog->height()) / 2,
                           dialog->grab());
    }
    return shot;
}

bool save(const QImage& shot, const QString& name) {
    const QString out = qEnvironmentVariable("DIARY_TEST_OUTPUT");
    QDir().mkpath(out);
    return shot.save(out + u'/' + name);
}

host::HostOptions devOptions() {
    host::HostOptions options;
    options.flavor = QStringLiteral("dev");
    return options;
}

// The channels' window attached, shown and the active window, as the program starts it.
bool showActive(host::HostChannels& channels, host::HostWindow& window) {
    channels.attachWindow(&window, true);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    window.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; });
}

} // namespace

void TestHostNativeKits::appCallsReachTheKits()
{
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), devOptions());
    host::HostWindow window;
    QVERIFY(showActive(channels, window));

    platform::MethodChannel native(QStringLiteral("com.oakhollow.diary/native_interaction"), messengers.app.get());
    platform::MethodChannel ads(QStringLiteral("com.oakhollow.diary/ads"), messengers.app.get());
    QList<double> heights;
    ads.setSyncMethodCallHandler([&](const platform::MethodCall& call) {
        if (call.method == QLatin1String("onAdsHeightChanged"))
            heights << call.arguments.toDouble();
        return QCborValue(nullptr);
    });
    host::HostKits& kits = channels.kits();

    // Ads: the house banner fills the strip the app is told to keep free.
    runTask(ads.invokeMethod(QStringLiteral("startAds")));
    QVERIFY(kits.adsRunning());
    QCOMPARE(window.adArea()->bannerHeight(), 50);
    QTRY_COMPARE(heights.value(heights.size() - 1), 50.0);
    // The house ads promote the maker's other app, never the one the user is in.
    QStringList houseAds;
    for (const auto& unit : kits.ads()->bannerAdsMediator().adUnits())
        houseAds << unit->parameters()->adUnitId();
    for (const auto& unit : kits.ads()->interstitialAdsMediator().adUnits())
        houseAds << unit->parameters()->adUnitId();
    houseAds << kits.ads()->appOpenAdsMediator().fallbackAdUnit()->parameters()->adUnitId();
    QCOMPARE(houseAds, (QStringList{"house_banner_sunquill", "house_interstitial_sunquill", "house_interstitial_sunquill"}));

    // The house interstitial covers the window once loaded.
    QTRY_VERIFY(kits.ads()->isInterstitialLoaded());
    QCborMap context;
    context.insert(QStringLiteral("context"), QStringLiteral("save_note"));
    runTask(ads.invokeMethod(QStringLiteral("showInterstitial"), context));
    auto* interstitial = window.findChild<adskit::HouseFullScreenAdView*>();
    QVERIFY(interstitial && interstitial->isVisible());
    QTest::mouseClick(interstitial->findChild<QPushButton*>(QStringLiteral("houseAdCloseButton")), Qt::LeftButton);
    QTRY_VERIFY(!window.findChild<adskit::HouseFullScreenAdView*>());

    // Rating, asked for outright; shown modal over the window without blocking.
    QCborMap rating;
    rating.insert(QStringLiteral("forceShow"), true);
    QCOMPARE(runTask(native.invokeMethod(QStringLiteral("showRating"), rating)), QCborValue(true));
    ratingkit::RatingAlertController* alert = kits.rating()->ratingAlert();
    QVERIFY(alert);
    QTRY_VERIFY(alert->isVisible());
    QVERIFY(alert->isModal());

    // The rating alert over the window with its banner, as the user sees it.
    QVERIFY(save(over(window, alert), QStringLiteral("host_rating_over_window.png")));
    alert->reject();

    // The screens follow the app's theme and report to the host.
    QVERIFY(kits.rating()->delegate());
    QVERIFY(kits.feedback().delegate());
    QCOMPARE(kits.feedback().isDarkMode(), std::optional<bool>(false));
    // So does the notification banner: its card's colour at its middle, light then dark.
    auto* banner = window.notificationBanner();
    const auto bannerLightness = [&](const QString& file) {
        banner->present(QStringLiteral("Time to write"), QStringLiteral("How was your day?"), {});
        const QImage shot = window.grab().toImage();
        shot.save(QDir(qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::currentPath())).filePath(file));
        const QPoint middle = banner->geometry().center();
        return QColor(shot.pixel(middle.x() * shot.width() / window.width(), middle.y() * shot.height() / window.height()))
            .lightness();
    };
    QVERIFY(bannerLightness(QStringLiteral("host_banner_light.png")) > 200);
    QCborMap theme;
    theme.insert(QStringLiteral("name"), QStringLiteral("classic"));
    theme.insert(QStringLiteral("isDark"), true);
    runTask(native.invokeMethod(QStringLiteral("setTheme"), theme));
    QCOMPARE(kits.feedback().isDarkMode(), std::optional<bool>(true));
    QVERIFY(bannerLightness(QStringLiteral("host_banner_dark.png")) < 80);
    banner->hide();
    QVERIFY(kits.showRating(true));
    QCOMPARE(kits.rating()->isDarkMode(), std::optional<bool>(true));
    kits.rating()->ratingAlert()->reject();

    runTask(native.invokeMethod(QStringLiteral("showFeedback")));
    QTRY_VERIFY(kits.feedback().feedbackNavigationController() &&
                kits.feedback().feedbackNavigationController()->isVisible());
    kits.feedback().feedbackNavigationController()->close();

    // Outside production the menu opens without the access code.
    runTask(native.invokeMethod(QStringLiteral("showDebugMenu")));
    QTRY_VERIFY(debugkit::DebugMenuManager::presentedMenu() && debugkit::DebugMenuManager::presentedMenu()->isVisible());
    debugkit::DebugMenuManager::presentedMenu()->reject();

    runTask(ads.invokeMethod(QStringLiteral("stopAds")));
    QVERIFY(!kits.adsRunning());
    QCOMPARE(window.adArea()->bannerHeight(), 0);
    QTRY_COMPARE(heights.value(heights.size() - 1), 0.0);
}

// The share stand-in opens the app's link through the desktop; a test records it instead.
void TestHostNativeKits::shareOpensTheAppLink()
{
    auto recorder = std::make_shared<corekit::RecordingUrlOpener>(QSet<QString>{"https"});
    corekit::UrlOpener::install(recorder);
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), host::HostOptions{});
    platform::MethodChannel native(QStringLiteral("com.oakhollow.diary/native_interaction"), messengers.app.get());
    for (const char* link : {"https://penwick.app", "file:///etc/passwd", "javascript:alert(1)"}) {
        QCborMap args;
        args.insert(QStringLiteral("appLink"), QString::fromLatin1(link));
        runTask(native.invokeMethod(QStringLiteral("shareAppLink"), args));
    }
    corekit::UrlOpener::install(nullptr);
    QCOMPARE(recorder->opened(), QList<QUrl>{QUrl(QStringLiteral("https://penwick.app"))});
    QCOMPARE(channels.notedCalls().value(QStringLiteral("shareAppLink")).toMap().value(QStringLiteral("appLink")).toString(),
             QStringLiteral("javascript:alert(1)"));
}

// With no browser nothing opens: the window says so and gives the link.
void TestHostNativeKits::shareWithoutABrowserIsTold()
{
    auto recorder = std::make_shared<corekit::RecordingUrlOpener>();
    corekit::UrlOpener::install(recorder);
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), host::HostOptions{});
    host::HostWindow window;
    QVERIFY(showActive(channels, window));
    platform::MethodChannel native(QStringLiteral("com.oakhollow.diary/native_interaction"), messengers.app.get());
    QCborMap args;
    args.insert(QStringLiteral("appLink"), QStringLiteral("https://penwick.app"));
    runTask(native.invokeMethod(QStringLiteral("shareAppLink"), args));
    corekit::UrlOpener::install(nullptr);
    QVERIFY(recorder->opened().isEmpty());
    QVERIFY(window.notificationBanner()->isVisible());
    QCOMPARE(window.notificationBanner()->findChild<QLabel*>(QStringLiteral("notificationBody"))->text(),
             QStringLiteral("No web browser was found. The app's link is https://penwick.app."));
    QVERIFY(save(window.grab().toImage(), QStringLiteral("host_share_without_browser.png")));
}

// Help and Feedback's Send with no mail program: the mail is kept in the outbox, as the app's
// own mails are, and the window names the file; no "can't send" alert instead.
void TestHostNativeKits::feedbackWithoutAMailProgramIsKeptAndTold()
{
    corekit::UrlOpener::install(std::make_shared<corekit::RecordingUrlOpener>(QSet<QString>{"https"}));
    const QDir outbox(QDir(platform::AppPaths::root()).filePath(QStringLiteral("outbox")));
    QDir(outbox).removeRecursively();
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), devOptions());
    host::HostWindow window;
    QVERIFY(showActive(channels, window));
    feedbackkit::UserFeedbackManager& feedback = channels.kits().feedback();
    channels.kits().showFeedback();
    auto* navigation = feedback.feedbackNavigationController();
    QTRY_VERIFY(navigation && navigation->isVisible());

    // The first topic, then a message and Send.
    QListWidget* reasons = feedback.topLevelFeedbackController()->reasonTableView();
    QTest::mouseClick(reasons->viewport(), Qt::LeftButton, {}, reasons->visualItemRect(reasons->item(0)).center());
    QTest::mouseClick(feedback.topLevelFeedbackController()->nextButton(), Qt::LeftButton);
    auto* compose = qobject_cast<feedbackkit::FeedbackComposeViewController*>(navigation->topViewController());
    QVERIFY(compose);
    QTest::mouseClick(compose->feedbackTextView()->viewport(), Qt::LeftButton);
    compose->feedbackTextView()->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(compose->feedbackTextView(), QStringLiteral("The calendar skips a day."));
    QVERIFY(compose->sendButton()->isEnabled());
    QTest::mouseClick(compose->sendButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    corekit::UrlOpener::install(nullptr);
    const QStringList files = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(window.notificationBanner()->isVisible());
    QCOMPARE(window.notificationBanner()->findChild<QLabel*>(QStringLiteral("notificationBody"))->text(),
             QStringLiteral("No mail program was found. The mail is saved as %1.")
                 .arg(QDir::toNativeSeparators(outbox.filePath(files.first()))));
    for (QWidget* shown : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<QMessageBox*>(shown) && shown->isVisible()));
    QTRY_VERIFY(!navigation->isPresented());
    QVERIFY(save(window.grab().toImage(), QStringLiteral("host_feedback_without_mail_program.png")));
}

// The native screens over the app itself, started in the host window as the program does.
void TestHostNativeKits::dialogsOverTheRunningApp()
{
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), devOptions());
    host::HostWindow window;
    QVERIFY(showActive(channels, window));
    QString failure;
    diary::startApp(messengers.app.get(), window.appView(), [&](const QString& why) { failure = why; });
    QTRY_VERIFY_WITH_TIMEOUT(window.appView()->rootObject() || !failure.isEmpty(), 20000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The first screen is up and its page at rest.
    QVERIFY(platform::testing::waitUntil([&] {
        auto* stack = window.appView()->rootObject()->findChild<QObject*>(QStringLiteral("pageStack"));
        const QString top = diary::NavigationService::navigator().topRouteName();
        return stack && !top.isEmpty() && top != QLatin1String("/") && !stack->property("busy").toBool();
    }, 20000));
    host::HostKits& kits = channels.kits();

    QVERIFY(kits.showRating(true));
    QTRY_VERIFY(kits.rating()->ratingAlert()->isVisible());
    QVERIFY(save(over(window, kits.rating()->ratingAlert()), QStringLiteral("host_rating_over_app.png")));
    kits.rating()->ratingAlert()->reject();

    kits.showFeedback();
    auto* feedback = kits.feedback().feedbackNavigationController();
    QTRY_VERIFY(feedback && feedback->isVisible());
    QVERIFY(save(over(window, feedback), QStringLiteral("host_feedback_over_app.png")));
    feedback->close();

    kits.showDebugMenu();
    QTRY_VERIFY(debugkit::DebugMenuManager::presentedMenu() && debugkit::DebugMenuManager::presentedMenu()->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(debugkit::DebugMenuManager::presentedMenu())); // its rows laid out
    QVERIFY(save(over(window, debugkit::DebugMenuManager::presentedMenu()), QStringLiteral("host_debug_menu_over_app.png")));
    debugkit::DebugMenuManager::presentedMenu()->reject();
    channels.notifyStoppedAndWait(500);
}

// The welcome screen stops the ads; minimising and restoring the window must not bring any back,
// while the app's own start does.
void TestHostNativeKits::stoppedAdsStayStoppedOverARestore()
{
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), devOptions());
    host::HostWindow window;
    QVERIFY(showActive(channels, window));
    platform::MethodChannel ads(QStringLiteral("com.oakhollow.diary/ads"), messengers.app.get());
    ads.setSyncMethodCallHandler([](const platform::MethodCall&) { return QCborValue(nullptr); });
    host::HostKits& kits = channels.kits();
    const auto restore = [&] {
        // The hiding and the showing reach the kits through the event loop; nothing marks the end.
        window.showMinimized();
        QTest::qWait(50);
        window.showNormal();
        QTest::qWait(200);
    };

    runTask(ads.invokeMethod(QStringLiteral("startAds")));
    QTRY_VERIFY(kits.ads()->appOpenAdsMediator().fallbackAdUnit()->isLoaded());
    runTask(ads.invokeMethod(QStringLiteral("stopAds")));
    // Two regular app-open ads seen: the house fallback is due on the next return.
    corekit::SettingsProvider::getAppSettings()->setIntegerValue(2, adskit::AppOpenAdsMediator::shownCounterKey);
    restore();
    QVERIFY(save(window.grab().toImage(), QStringLiteral("host_restored_after_stop_ads.png")));
    QVERIFY(!window.findChild<adskit::HouseFullScreenAdView*>());
    QVERIFY(!kits.ads()->bannerAdsMediator().isMediating());
    QVERIFY(!kits.ads()->interstitialAdsMediator().isMediating());
    QCOMPARE(window.adArea()->bannerHeight(), 0);

    runTask(ads.invokeMethod(QStringLiteral("startAds")));
    QVERIFY(kits.ads()->bannerAdsMediator().isMediating());
    restore();
    QVERIFY(kits.ads()->bannerAdsMediator().isMediating());
    QVERIFY(kits.ads()->interstitialAdsMediator().isMediating());
    QCOMPARE(window.adArea()->bannerHeight(), 50);
    if (auto* shown = window.findChild<adskit::HouseFullScreenAdView*>())
        shown->close();
}

QTEST_MAIN(TestHostNativeKits)
#include "tst_host_native_kits.moc"
