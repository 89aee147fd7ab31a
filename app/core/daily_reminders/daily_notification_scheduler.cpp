/*
 * Rebuilds the host's daily and streak reminders from the stored settings, the streak state and
 * the clock. Every rebuild first cancels all four ids and then schedules the set that fits now, so
 * nothing from an earlier plan stays behind. The reminder switch, hour and minute are read from
 * the shared DailyReminderStorage, so new values must be set there before reschedule is called. A
 * reset starts the same cancels and stores the switch as off.
 */
#include "daily_notification_scheduler.h"

#include "daily_reminder_storage.h"
#include "host_channels/notifications_plugin.h"
#include "reminder_notifications.h"
#include "service/user_name_field.h"
#include "streak/streak_service.h"
#include "models/model_scope.h"
#include "models/settings_model.h"
#include "util/date_helper.h"

#include <async/spawn.h>
#include <locator/service_locator.h>
#include <time/clock.h>
#include <time/local_time.h>

namespace diary {

DailyNotificationScheduler::DailyNotificationScheduler()
    : DailyNotificationScheduler(platform::ServiceLocator::instance().get<UserNameField>(),
                                 platform::ServiceLocator::instance().get<DailyReminderStorage>(),
                                 platform::ServiceLocator::instance().get<NotificationsPlugin>(),
                                 platform::ServiceLocator::instance().get<platform::Clock>())
{
}

DailyNotificationScheduler::DailyNotificationScheduler(std::shared_ptr<UserNameField> userName,
                                                       std::shared_ptr<DailyReminderStorage> storage,
                                                       std::shared_ptr<NotificationsPlugin> plugin,
                                                       std::shared_ptr<platform::Clock> clock)
    : m_userName(std::move(userName))
    , m_storage(std::move(storage))
    , m_plugin(std::move(plugin))
    , m_clock(std::move(clock))
{
}

void DailyNotificationScheduler::startCancels()
{
    // Not awaited: the channel keeps the order, so the schedules below follow the cancels.
    for (int id : {dailyTodayId, dailyId, streakTodayId, streakTomorrowId})
        platform::spawn(m_plugin->cancelReminderById(id));
}

QCoro::Task<void> DailyNotificationScheduler::reschedule(ModelScope& context)
{
    // Runs before the switch is checked, so a disabled reminder ends with its old notifications
    // cancelled and none scheduled.
    startCancels();
    if (!m_storage->isReminderEnabled())
        co_return;

    const bool streakSelectionEnabled = context.get<SettingsModel>()->streakSelectionEnabled();
    // The clock is read once, so the date of today's moment and the comparison with it cannot fall
    // on different sides of midnight.
    const QDateTime now = m_clock->now().toLocalTime();
    const int hour = m_storage->reminderHour();
    const int minute = m_storage->reminderMinute();
    const QDateTime scheduled = platform::localDateTime(now.date(), QTime(hour, minute));
    // Set before the first wait, while the members may still be used. A rebuild with the reminder
    // off leaves the former value.
    m_scheduledDateTime = scheduled;

    const auto streak = platform::ServiceLocator::instance().get<StreakService>();
    const QString name = m_userName->value();
    auto plugin = m_plugin; // the scheduler may go while a rebuild waits

    // Records without a first day start today; they carry this clock's moment so that
    // "today" is the same for the whole rebuild.
    if (!(streak->shouldScheduleStreakNotification() && streakSelectionEnabled)) {
        // The id and repeat are left at their defaults, unlike today's reminder in the streak
        // branch, which sets repeat to false.
        co_await plugin->scheduleReminder(DailyLoggingReminder(name, {.hours = hour, .minutes = minute, .scheduledDate = now}));
        co_return;
    }

    const bool forToday = streak->shouldScheduleStreakNotificationForToday();
    // With a reminder at 21:00, a rebuild at 20:00 still schedules one for today; at 21:00 or
    // later today is skipped and the plan begins tomorrow.
    if (now < scheduled) {
        if (forToday)
            co_await plugin->scheduleReminder(StreakReminder(
                name, {.hours = hour, .minutes = minute, .id = streakTodayId, .scheduledDate = now}));
        else
            co_await plugin->scheduleReminder(DailyLoggingReminder(
                name, {.hours = hour, .minutes = minute, .id = dailyTodayId, .repeat = false, .scheduledDate = now}));
    }
    // Tomorrow and the day after are counted from today's reminder moment: a rebuild on the 5th
    // puts the streak reminder on the 6th and the daily one on the 7th. A failed schedule call
    // ends the rebuild, so those after it are not made.
    co_await plugin->scheduleReminder(
        StreakReminder(name, {.hours = hour, .minutes = minute, .scheduledDate = DateHelper::addDays(scheduled, 1)}));
    co_await plugin->scheduleReminder(
        DailyLoggingReminder(name, {.hours = hour, .minutes = minute, .scheduledDate = DateHelper::addDays(scheduled, 2)}));
}

void DailyNotificationScheduler::reset()
{
    platform::spawn(resetAwaited());
}

QCoro::Task<void> DailyNotificationScheduler::resetAwaited()
{
    // This is a plain function, not a coroutine: the cancels are started and the storage field is
    // already false when it returns. The task stands for the write of the switch alone, so a
    // failed cancel does not fail it.
    startCancels();
    return m_storage->setIsReminderEnabled(false);
}

} // namespace diary
