#pragma once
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

Q_SIGNALS:
    void changed();

private:
    bool m_enabled = defaultEnabled;
    int m_hours = defaultHours;
    int m_minutes = defaultMinutes;
    int m_period = defaultPeriodInDays;
};

} // namespace backup
