// Shared by the streak and reminder tests: a private preferences file, a fixed clock, the
// streak and reminder services in the service locator, and a host that answers the
// notifications channel and records what it receives.
#pragma once
#include "daily_reminders/daily_notification_scheduler.h"
#include "daily_reminders/daily_reminder_storage.h"
#include "daily_reminders/notification_permission_field.h"
#include "localizations/localization_scope.h"
#include "host_channels/notifications_plugin.h"
#include "service/analytics_service.h"
#include "service/preferences_service.h"
#include "service/user_name_field.h"
#include "streak/streak_actions.h"
#include "streak/streak_fields.h"
#include "streak/streak_service.h"
#include "app_models.h"
#include "themes/theme_manager.h"

#include <QCborArray>
#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>
#include <time/clock.h>

namespace streak_test {

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;

// Both names come from the classes that send on the channels, so the fake host listens on the same
// names as the code under test uses.
inline const QString notificationsChannel = QString::fromLatin1(NotificationsPlugin::channelName);
inline const QString loggingChannel = QString::fromLatin1(AnalyticsService::channelName);

// Without a time the result is noon, well away from midnight: local(2025, 6, 2) is 2 June 2025,
// 12:00. The value is in the time zone of the process, so tests that depend on daylight saving
// must run in the zone they expect.
inline QDateTime local(int y, int mo, int d, int h = 12, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// Everything the streak and the scheduler need, registered as start-up does, with a fixed clock.
class Fixture {
public:
    // Prepares the store, the host and the process-wide state only. The service members stay null
    // until registerServices() is called, so a test must call that before using them.
    explicit Fixture(const QDateTime& now)
        : clock(std::make_shared<platform::FixedClock>(now))
    {
        // The parent folder is created first because QTemporaryDir does not create missing
        // parents. The X's are replaced by random characters, so two fixtures do not share a
        // preferences file.
        const QString root = qEnvironmentVariable("DIARY_DATA_DIR", QDir::currentPath());
        QDir().mkpath(root);
        dir = std::make_unique<QTemporaryDir>(root + QStringLiteral("/streak-XXXXXX"));
        store = std::make_shared<platform::KeyValueStore>(dir->filePath(QStringLiteral("prefs.json")));
        prefs = std::make_shared<PreferencesServiceImpl>(store);

        host.serve(notificationsChannel);
        host.serve(loggingChannel);
        // Both methods are answered with a null value, so a sender that waits for the reply can go
        // on.
        for (const char* method : {"schedule", "cancel"})
            host.script(notificationsChannel, QString::fromLatin1(method), FakeHost::Answer::with(QCborValue()));
        for (const char* method : {"trackEvent", "log", "logException"})
            host.script(loggingChannel, QString::fromLatin1(method), FakeHost::Answer::with(QCborValue()));
        // The default messenger, the loaded language and the theme manager belong to the process
        // and not to this object. They are set anew here so that an earlier fixture does not show
        // through.
        platform::Messenger::setAppDefault(host.appMessenger());
        LocalizationScope::load(LocaleId(QStringLiteral("en")));
        ThemeManager::instance().reset();
    }

    // Runs before the members are destroyed: the locator lets go of the services and the messenger
    // stops pointing at the host while both still exist. As this state is shared by the process,
    // only one fixture may be alive at a time.
    ~Fixture()
    {
        platform::ServiceLocator::instance().reset();
        platform::Messenger::setAppDefault(nullptr);
    }

    // The services in start-up's order; the daily reminder already loaded from the store.
    void registerServices()
    {
        auto& locator = platform::ServiceLocator::instance();
        // The type is spelled out here and on the next line so that lookups by the base type
        // succeed. The registrations below go under the type of the object passed in.
        locator.registerSingleton<platform::Clock>(clock, "Clock");
        locator.registerSingleton<PreferencesService>(prefs, "PreferencesService");
        locator.registerSingleton(std::make_shared<UserNameField>(prefs), "UserNameField");
        congratulation = std::make_shared<CongratulationDisplayedField>(prefs);
        locator.registerSingleton(congratulation, "CongratulationDisplayedField");
        lastShown = std::make_shared<StreakScreenLastShownDateField>(prefs);
        locator.registerSingleton(lastShown, "StreakScreenLastShownDateField");
        field = std::make_shared<StreakActionsField>(prefs);
        locator.registerSingleton(field, "StreakActionsField");
        permission = std::make_shared<NotificationPermissionField>(false, prefs);
        permission->init();
        locator.registerSingleton(permission, "NotificationPermissionField");
        actions = std::make_shared<StreakActions>(field);
        locator.registerSingleton(actions, "StreakActions");
        // This storage, the streak service and the scheduler take no constructor arguments, unlike
        // the fields above, so keep them after the registrations they look up.
        storage = std::make_shared<DailyReminderStorage>();
        storage->init();
        locator.registerSingleton(storage, "DailyReminderStorage");
        locator.registerSingleton(NotificationsPlugin::shared(), "NotificationsPlugin");
        service = std::make_shared<StreakService>();
        locator.registerSingleton(service, "StreakService");
        scheduler = std::make_shared<DailyNotificationScheduler>();
        locator.registerSingleton(scheduler, "DailyNotificationScheduler");
    }

    // Waits until every preference write so far has been committed.
    void settle() { runTask(store->flush()); }

    // Sets the stored streak directly.
    void setStreak(int count, const std::optional<QDateTime>& last)
    {
        runTask(prefs->setInt(QStringLiteral("streakActionsCount"), count));
        // No date is stored as -1.
        runTask(prefs->setInt(QStringLiteral("streakLastActionDate"), last ? last->toMSecsSinceEpoch() : -1));
    }

    // What the notifications channel received since the last clear: "cancel 11", or
    // "schedule <id> <logText> <first day> <hh:mm> once|every <n>".
    QStringList notificationCalls() const
    {
        QStringList out;
        for (const auto& call : host.calls(notificationsChannel)) {
            // The arguments hold a "list" whose first element is the plain id for cancel and a map
            // for schedule. For a method with other arguments this yields an undefined value, and
            // the check below skips the call.
            const QCborValue item = call.arguments.toMap().value(QStringLiteral("list")).toArray().at(0);
            if (call.method != QStringLiteral("cancel") && call.method != QStringLiteral("schedule"))
                continue;
            if (call.method == QStringLiteral("cancel")) {
                out << QStringLiteral("cancel %1").arg(item.toInteger());
                continue;
            }
            const QCborMap m = item.toMap();
            const QCborMap time = m.value(QStringLiteral("time")).toMap();
            const QDateTime date = QDateTime::fromMSecsSinceEpoch(m.value(QStringLiteral("date")).toInteger(), Qt::LocalTime);
            const bool repeat = m.value(QStringLiteral("repeat")).toBool();
            // The day comes from "date" and the hour and minute from the separate "time" map, each
            // padded to two digits, so 9 and 5 give 09:05. A daily reminder reads "schedule 10
            // dailyLogging 2025-06-02 21:00 every 1".
            out << QStringLiteral("schedule %1 %2 %3 %4:%5 %6")
                       .arg(m.value(QStringLiteral("id")).toInteger())
                       .arg(m.value(QStringLiteral("logText")).toString())
                       .arg(date.toString(QStringLiteral("yyyy-MM-dd")))
                       .arg(time.value(QStringLiteral("hour")).toInteger(), 2, 10, QLatin1Char('0'))
                       .arg(time.value(QStringLiteral("minute")).toInteger(), 2, 10, QLatin1Char('0'))
                       .arg(repeat ? QStringLiteral("every %1").arg(m.value(QStringLiteral("repeatPeriod")).toInteger())
                                   : QStringLiteral("once"));
        }
        return out;
    }

    // Gives the names alone, in the order sent; the events' parameters are dropped.
    QStringList eventsSent() const
    {
        QStringList out;
        for (const auto& call : host.calls(loggingChannel, QStringLiteral("trackEvent")))
            out << call.arguments.toMap().value(QStringLiteral("name")).toString();
        return out;
    }

    // The locator holds the same object, so setting the time here moves it for the services that
    // read this clock.
    std::shared_ptr<platform::FixedClock> clock;
    // Declared before the store, so the folder is deleted only after this object has let go of the
    // store that writes into it.
    std::unique_ptr<QTemporaryDir> dir;
    std::shared_ptr<platform::KeyValueStore> store;
    std::shared_ptr<PreferencesServiceImpl> prefs;
    FakeHost host;
    std::shared_ptr<CongratulationDisplayedField> congratulation;
    std::shared_ptr<StreakScreenLastShownDateField> lastShown;
    std::shared_ptr<StreakActionsField> field;
    std::shared_ptr<NotificationPermissionField> permission;
    std::shared_ptr<StreakActions> actions;
    std::shared_ptr<DailyReminderStorage> storage;
    std::shared_ptr<StreakService> service;
    std::shared_ptr<DailyNotificationScheduler> scheduler;
};

} // namespace streak_test
