#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <memory>
#include <optional>

namespace platform {
class Clock;
}

namespace diary {

class DailyReminderStorage;
class ModelScope;
class NotificationsPlugin;
class UserNameField;

// Decides which daily writing and streak reminders the host keeps: while a streak runs, a
// reminder today (streak or ordinary), a streak reminder tomorrow and the repeating one from
// the day after; otherwise the repeating one alone.
class DailyNotificationScheduler {
public:
    static constexpr int dailyId = 10;
    static constexpr int dailyTodayId = 11;
    static constexpr int streakTomorrowId = 30;
    static constexpr int streakTodayId = 31;

    // Takes its collaborators from the service locator.
    DailyNotificationScheduler();
    DailyNotificationScheduler(std::shared_ptr<UserNameField> userName, std::shared_ptr<DailyReminderStorage> storage,
                               std::shared_ptr<NotificationsPlugin> plugin, std::shared_ptr<platform::Clock> clock);

    // Rebuilds the daily and streak reminders. The context gives the "Show streak dialog"
    // switch; the streak state comes from the service locator's StreakService.
    QCoro::Task<void> reschedule(ModelScope& context);
    // Cancels them all and switches the daily reminder off.
    void reset();
    // The same; its task fails when the switch's write does.
    QCoro::Task<void> resetAwaited();

    // Today's reminder moment as of the last rebuild.
    const std::optional<QDateTime>& scheduledDateTime() const { return m_scheduledDateTime; }

private:
    void startCancels();

    std::shared_ptr<UserNameField> m_userName;
    std::shared_ptr<DailyReminderStorage> m_storage;
    std::shared_ptr<NotificationsPlugin> m_plugin;
    std::shared_ptr<platform::Clock> m_clock;
    std::optional<QDateTime> m_scheduledDateTime;
};

} // namespace diary
