#pragma once
#include "app_start.h"
#include "main.h"
#include "locator/dependencies.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "ads/ads_plugin.h"
#include "secure_access/in_memory_secure_store.h"
#include "service/preferences_service.h"
#include "service/analytics_service.h"
#include "backup/diary_backup_dependencies.h"
#include "repository/notes_model.h"
#include "root/app_root.h"

#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QQuickView>
#include <QTest>
#include <locator/service_locator.h>
#include <backup/dependencies/backup_dependencies.h>
#include <functional>
#include <channels/messenger.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>
#include <testing/skipping_clock.h>

// What the start, the splash screen and the main screen ask the host at every start, answered
// as a host with nothing to report would; the PIN lives in memory.
inline void serveHostStart(platform::testing::FakeHost& host)
{
    using platform::testing::FakeHost;
    const QString native = QString::fromLatin1(diary::NativeInteraction::channelName);
    host.serve(native);
    for (const char* method : {"resetAppLaunchCount", "setWindowSecureAttribute", "hideSplashScreen",
                               "openExitScreen", "setOnboardingIsCompleted"})
        host.script(native, method, FakeHost::Answer::with(QCborValue(nullptr)));
    host.script(native, "getAppFlavor", FakeHost::Answer::with(QStringLiteral("production")));
    host.script(native, "getDatabasePath", FakeHost::Answer::with(QString()));
    host.script(native, "isNewUser", FakeHost::Answer::with(false));
    host.script(native, "getFirstLaunchTime", FakeHost::Answer::with(0));
    host.script(native, "canAuthenticateWithBiometric", FakeHost::Answer::with(false));
    host.script(native, "getGrantedPermissions", FakeHost::Answer::with(QString()));
    host.script(native, "getVolumeLevel", FakeHost::Answer::with(0));
    host.script(native, "showRating", FakeHost::Answer::with(false));
    const QString window = QString::fromLatin1(diary::windowChannelName);
    for (const char* method : {"setPreferredOrientations", "setImageCacheLimit"})
        host.script(window, method, FakeHost::Answer::with(QCborValue(nullptr)));
    const QString ads = QString::fromLatin1(diary::AdsPlugin::channelName);
    host.serve(ads);
    for (const char* method : {"requestConsent", "startAds", "stopAds", "showInterstitial", "allowAppShutdown",
                               "forbidAppShutdown", "showPrivacyDialog"})
        host.script(ads, method, FakeHost::Answer::with(QCborValue(nullptr)));
    host.script(ads, "shouldShowPrivacyMenuItem", FakeHost::Answer::with(false));
    const QString notifications = QString::fromLatin1(diary::NotificationsPlugin::channelName);
    host.serve(notifications);
    host.script(notifications, "getNotificationAppLaunchDetails", FakeHost::Answer::with(QCborValue(nullptr)));
    host.script(notifications, "getNotificationPermissionStatus", FakeHost::Answer::with(QString("authorized")));
    host.script(notifications, "getPendingNotifications", FakeHost::Answer::with(QCborArray()));
    for (const char* method : {"cancel", "schedule"})
        host.script(notifications, method, FakeHost::Answer::with(QCborValue(nullptr)));
    auto& locator = platform::ServiceLocator::instance();
    if (!locator.isRegistered<diary::SecureStore>())
        locator.registerSingleton<diary::SecureStore>(std::make_shared<diary::InMemorySecureStore>(), "SecureStore");
}

// Unless `firstLaunch`, the installation is a returning user's, whose start opens "/main" — by
// default one who has already seen the templates' what's-new dialog. After Dependencies::init.
inline void markReturningUser(bool firstLaunch = false, bool templatesSeen = true)
{
    auto& locator = platform::ServiceLocator::instance();
    if (!firstLaunch)
        platform::testing::runTask(locator.get<diary::PreferencesService>()->setBool("isFirstLaunch", false));
    if (!firstLaunch && templatesSeen)
        platform::testing::runTask(
            locator.get<diary::PreferencesService>()->setBool("isTemplateWhatsNewDialogRequired", false));
}

// Both, for a test that builds the root itself. After Dependencies::init.
inline void serveAppStart(platform::testing::FakeHost& host, bool firstLaunch = false, bool templatesSeen = true)
{
    serveHostStart(host);
    markReturningUser(firstLaunch, templatesSeen);
}

// The app root of a returning user (a fresh installation with `firstLaunch`), over a fake host
// that answers what the root and its screens call: the theme, the analytics, notifications,
// ads and start-up calls.
class AppRootFixture {
public:
    inline static const QString loggingChannel = QString::fromLatin1(diary::AnalyticsService::channelName);

    // From initTestCase: starts the app as the host does, over the fake host and the test's
    // doubles, into a phone-sized view; false when the start fails.
    bool open()
    {
        using platform::testing::FakeHost;
        const QString native = QString::fromLatin1(diary::NativeInteraction::channelName);
        host.serve(native);
        host.script(native, "setTheme", FakeHost::Answer::with({}));
        host.serve(loggingChannel);
        for (const char* method : {"trackEvent", "log", "logException"})
            host.script(loggingChannel, method, FakeHost::Answer::with({}));
        serveHostStart(host);
        auto& locator = platform::ServiceLocator::instance();
        if (!locator.isRegistered<platform::Clock>())
            locator.registerSingleton<platform::Clock>(clock, "Clock");
        QFile::remove(platform::AppPaths::applicationSupport() + "/preferences.json");
        start.backupDependencies = backupDependencies;
        QObject::connect(&start, &diary::AppStart::servicesReady, &start,
                         [this] { markReturningUser(firstLaunch, templatesSeen); });
        QString failure;
        const QMetaObject::Connection failed =
            QObject::connect(&start, &diary::AppStart::failed, [&failure](const QString& why) { failure = why; });
        view = std::make_unique<QQuickView>();
        view->resize(390, 844);
        const bool started = platform::testing::runTask(start.run(host.appMessenger(), view.get()), 30000);
        QObject::disconnect(failed);
        if (!started) {
            qWarning() << "the app did not start:" << failure;
            view.reset();
            return false;
        }
        view->show();
        return QTest::qWaitForWindowExposed(view.get());
    }

    // The app's clock, unless the test registered its own before the start.
    std::shared_ptr<platform::testing::SkippingClock> clock = std::make_shared<platform::testing::SkippingClock>();
    // Past the guard of the kit's buttons against a second tap (750 ms since the last that counted).
    void skipTapGuard() { clock->skip(std::chrono::milliseconds(800)); }
    // A while of the app's own time with nothing to wait for: whatever the app does in it, at
    // once, queued or on its clock's timers, has been done. False when the app runs on another
    // clock, which the step cannot move.
    [[nodiscard]] bool passTime(std::chrono::milliseconds by)
    {
        if (platform::Clock::current() != clock)
            return false;
        platform::testing::drainEvents();
        clock->advance(by);
        platform::testing::drainEvents();
        return true;
    }

    // A fresh installation opens "/welcome"; by default the fixture is a returning user's.
    bool firstLaunch = false;
    // Whether the returning user has seen the templates' what's-new dialog.
    bool templatesSeen = true;

    // From cleanupTestCase: the view goes before the host's messenger.
    void close()
    {
        diary::AppStart::finishLoadingPages(2000);
        view.reset();
        platform::Messenger::setAppDefault(nullptr);
    }

    // Events sent since the host's calls were last cleared, as "Name" or "Name key=value …".
    QStringList trackedEvents() const
    {
        QStringList out;
        for (const auto& call : host.calls(loggingChannel, QStringLiteral("trackEvent"))) {
            const QCborMap args = call.arguments.toMap();
            QString text = args.value(QStringLiteral("name")).toString();
            const QCborMap params = args.value(QStringLiteral("params")).toMap();
            for (auto it = params.constBegin(); it != params.constEnd(); ++it)
                text += QStringLiteral(" %1=%2").arg(it.key().toString(), it.value().toVariant().toString());
            out << text;
        }
        return out;
    }

    // The names alone.
    QStringList trackedEventNames() const
    {
        QStringList names;
        for (const auto& call : host.calls(loggingChannel, QStringLiteral("trackEvent")))
            names << call.arguments.toMap().value(QStringLiteral("name")).toString();
        return names;
    }

    platform::testing::FakeHost host;
    diary::AppStart start;
    std::unique_ptr<QQuickView> view;
    // Another dependency object for the backup engine (a test container, a test internet check).
    std::function<std::shared_ptr<backup::BackupDependencies>()> backupDependencies;
};
