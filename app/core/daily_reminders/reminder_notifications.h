/*
 * Declares notification records that differ in what their constructors take and in the kind name
 * they report through a virtual override. Three are built with a user name, while the backup one
 * takes just its options. Beside the short constructor stands one with an Options struct whose
 * members have defaults, so a caller names what differs, as ThemesReminderModel does with `{.hours
 * = 12}`.
 */
#pragma once
#include "host_channels/native_notification.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The four kinds of reminder the app schedules. Each only fills the fields of a
// notification; texts and colour are taken when the record is built.
namespace diary {

class DailyLoggingReminder : public NativeNotification {
public:
    struct Options {
        int hours = 0;
        int minutes = 0;
        // Cancelling goes by id, so default ids must stay apart: 10 here, 30 for the streak, and
        // 20 is what ThemesReminderModel cancels.
        int id = 10;
        bool repeat = true;
        std::optional<QDateTime> scheduledDate;
    };
    explicit DailyLoggingReminder(const QString& userName);
    DailyLoggingReminder(const QString& userName, const Options& options);
    QString kindName() const override { return QStringLiteral("DailyLoggingReminder"); }
};

class StreakReminder : public NativeNotification {
public:
    struct Options {
        int hours = 0;
        int minutes = 0;
        int id = 30;
        std::optional<QDateTime> scheduledDate;
    };
    explicit StreakReminder(const QString& userName);
    StreakReminder(const QString& userName, const Options& options);
    QString kindName() const override { return QStringLiteral("StreakReminder"); }
};

class ThemesReminder : public NativeNotification {
public:
    // No id can be chosen here, so the one the constructor sets has to match
    // ThemesReminderModel::reminderId.
    struct Options {
        int hours = 0;
    };
    explicit ThemesReminder(const QString& userName);
    ThemesReminder(const QString& userName, const Options& options);
    QString kindName() const override { return QStringLiteral("ThemesReminder"); }
};

class BackupReminder : public NativeNotification {
public:
    struct Options {
        int hours = 0;
        int minutes = 0;
        int repeatPeriod = 1; // days
        std::optional<QDateTime> scheduledDate;
    };
    BackupReminder();
    explicit BackupReminder(const Options& options);
    QString kindName() const override { return QStringLiteral("BackupReminder"); }
};

} // namespace diary
