// The daily reminder end to end on one test clock that the host and the app share: the app's
// settings model schedules it through the real host; it fires in the host's window when the
// clock reaches it, its tap reaches the app, and a start from that notification hands the app
// its payload.
#include "host_channels.h"
#include "host_notifications.h"
#include "host_options.h"
#include "host_window.h"
#include "notification_banner.h"

#include "daily_reminders/daily_reminder_model.h"
#include "daily_reminders/reminder_open_event_tracker.h"
#include "localizations/localization_scope.h"
#include "locator/dependencies.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "root/app_root.h"
#include "models/model_scope.h"
#include "themes/theme_manager.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <preferences_service.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>
#include <time/clock.h>

using platform::testing::runTask;
using platform::testing::waitUntil;
using namespace std::chrono_literals;

namespace {
struct ClickRecorder {
    QStringList payloads;
    void onClick(QString payload) { payloads << payload; }
};
} // namespace

class TestHostDailyReminder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firesOnTheClockAndOpensFromTheTap();
};

void TestHostDailyReminder::firesOnTheClockAndOpensFromTheTap()
{
    QTemporaryDir data;
    platform::AppPaths::setRoot(data.path());
    platform::KeyValueStore::resetShared();
    auto messengers = std::make_unique<platform::MessengerPair>();
    platform::Messenger::setAppDefault(messengers->app.get());
    ClickRecorder clicks;

    // The process's one clock goes into the locator first, as the host's start does.
    const QDate today(2026, 3, 5);
    auto clock = std::make_shared<platform::ManualClock>(QDateTime(today, QTime(8, 59, 30)));
    auto& locator = platform::ServiceLocator::instance();
    locator.registerSingleton<platform::Clock>(clock, "Clock");

    host::HostOptions options;
    options.flavor = QStringLiteral("dev");
    auto channels = std::make_unique<host::HostChannels>(messengers->host.get(), options);
    host::HostWindow window;
    channels->attachWindow(&window, /*preferBanner*/ true);
    window.show();
    diary::NativeInteraction::instance().addOnNotificationClickListener(&clicks, &ClickRecorder::onClick);

    diary::LocalizationScope::load(diary::LocaleId(QStringLiteral("en")));
    diary::ThemeManager::instance().reset();
    runTask(diary::Dependencies::init());
    // The app kept the clock it was handed.
    QCOMPARE(locator.get<platform::Clock>().get(), clock.get());

    // 9:00, as the reminder settings screen would set it.
    diary::DailyReminderModel model;
    diary::AppRoot::buildModels();
    model.setReminderSettings(*platform::ServiceLocator::instance().get<diary::ModelScope>(), true, 9, 0);
    QVERIFY(waitUntil([&] { return channels->notifications().pendingCount() == 1; }));
    const auto pending = runTask(diary::NotificationsPlugin::instance().getScheduledNotifications());
    QCOMPARE(pending.size(), 1);
    QCOMPARE(pending.first().id, std::optional<int>(10));
    QCOMPARE(pending.first().date, QDateTime(today, QTime(9, 0)));

    auto* banner = window.notificationBanner();
    clock->advance(29999ms);
    QVERIFY(!banner->isVisible());
    clock->advance(1ms);
    QVERIFY(waitUntil([&] { return banner->isVisible(); }));
    QCOMPARE(clock->now(), QDateTime(today, QTime(9, 0)));
    QVERIFY(!banner->findChild<QLabel*>("notificationTitle")->text().isEmpty());
    // Repeating daily: it stays pending for tomorrow.
    const auto next = runTask(diary::NotificationsPlugin::instance().getScheduledNotifications());
    QCOMPARE(next.size(), 1);
    QCOMPARE(next.first().date, QDateTime(today.addDays(1), QTime(9, 0)));

    QTest::mouseClick(banner, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !clicks.payloads.isEmpty(); }));
    const auto tracker = diary::ReminderOpenEventTracker::fromPayload(clicks.payloads.first());
    QCOMPARE(tracker.nextScreen(), std::optional<QString>(QStringLiteral("/note")));

    // The next start as if the user had tapped it: the app gets the payload at launch.
    channels.reset();
    options.openNotification = 10;
    channels = std::make_unique<host::HostChannels>(messengers->host.get(), options);
    const auto launch = runTask(diary::NotificationsPlugin::instance().getNotificationAppLaunchDetails());
    QCOMPARE(diary::ReminderOpenEventTracker::fromPayload(launch.payload).nextScreen(),
             std::optional<QString>(QStringLiteral("/note")));

    diary::NativeInteraction::instance().removeOnNotificationClickListener(&clicks, &ClickRecorder::onClick);
    locator.reset();
    plinth::PreferencesService::instance().resetForTests();
    channels.reset();
    platform::Messenger::setAppDefault(nullptr);
    platform::KeyValueStore::resetShared();
}

QTEST_MAIN(TestHostDailyReminder)
#include "tst_host_daily_reminder.moc"
