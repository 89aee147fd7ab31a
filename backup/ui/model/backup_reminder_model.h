#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <QObject>

namespace backup {

// The backup reminder's settings; the defaults hold until `init`.
class BackupReminderModel : public QObject {
    Q_OBJECT
public:
    static constexpr const char* enabledKey = "backupReminderEnabled";
    static constexpr const char* hoursKey = "backupReminderHours";
    static constexpr const char* minutesKey = "backupReminderMinutes";
    static constexpr const char* periodKey = "backupReminderPeriodInDays";
    static constexpr bool defaultEnabled = true;
    static constexpr int defaultHours = 9;
    static constexpr int defaultMinutes = 0;
    static constexpr int defaultPeriodInDays = 7;

    using QObject::QObject;

    bool isBackupReminderEnabled() const { return m_enabled; }
    int backupReminderHours() const { return m_hours; }
    int backupReminderMinutes() const { return m_minutes; }
    int backupReminderPeriodInDays() const { return m_period; }

    // Reads the four keys; a missing key gives its default.
    void init();

    // Sets the switch, notifies and stores it; the notification is left to the next reschedule.
    // When it cannot be stored, the switch goes back to the stored value and notifies again, and
    // the task fails.
    QCoro::Task<void> setBackupReminderEnabled(bool value);
    // Cancels, stores the new time and period, and schedules from now when the switch is on.
    QCoro::Task<void> setBackupReminderTime(int hours, int minutes, int periodInDays);
    // Cancels, then schedules again when the reminder is on and automatic backup is off;
    // after a backup made today the reminder starts tomorrow.
    QCoro::Task<void> rescheduleBackupReminderIfNeeded(bool autoBackupEnabled);
    // Cancels and switches the reminder off.
    QCoro::Task<void> reset();

    // Noon UTC of `now`'s calendar day, plus one day.
    static QDateTime createNewDate(const QDateTime& now);

Q_SIGNALS:
    void changed();

private:
    bool m_enabled = defaultEnabled;
    int m_hours = defaultHours;
    int m_minutes = defaultMinutes;
    int m_period = defaultPeriodInDays;
};

} // namespace backup
