/*
 * Holds the reminder's switch, time and period, stores them in preferences and drives the
 * notification adapter. Setters change the fields first and store afterwards. Setting the time or
 * rescheduling starts with a cancel and schedules again only if the switch is on; setting the
 * switch alone leaves the notification as it was.
 */
#include "backup_reminder_model.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/logic/base/backup_preferences.h>

#include <QPointer>
#include <async/on_failure.h>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <time/clock.h>

#include <algorithm>

namespace backup {
namespace {
// A stored value outside its range falls back into it rather than scheduling nonsense.
int readInt(const char* key, int defaultValue, int low, int high) {
    const auto stored = preferences::getInt(QString::fromLatin1(key));
    // Clamped as a 64-bit value before narrowing, so a huge number cannot wrap. For hours, 27
    // becomes 23 and -5 becomes 0.
    return stored ? int(std::clamp<qint64>(*stored, low, high)) : defaultValue;
}
} // namespace

void BackupReminderModel::init() {
    m_enabled = preferences::getBool(QString::fromLatin1(enabledKey), defaultEnabled);
    m_hours = readInt(hoursKey, defaultHours, 0, 23);
    m_minutes = readInt(minutesKey, defaultMinutes, 0, 59);
    m_period = readInt(periodKey, defaultPeriodInDays, 1, 30);
}

namespace {
BackupNotifications& notifications() {
    return BackupDependencies::get().notifications();
}
void cancelReminder() {
    // Not awaited, so a failed cancel does not fail the caller.
    platform::spawn(notifications().cancel());
}
} // namespace

QCoro::Task<void> BackupReminderModel::setBackupReminderEnabled(bool value) {
    m_enabled = value;
    Q_EMIT changed();
    // Not stored: the store holds what its file holds again, and the switch shows that.
    return platform::onFailure(preferences::setBool(QString::fromLatin1(enabledKey), value), [self = QPointer(this)] {
        if (self) {
            self->init();
            Q_EMIT self->changed();
        }
    });
}

QCoro::Task<void> BackupReminderModel::setBackupReminderTime(int hours, int minutes, int periodInDays) {
    cancelReminder();
    // Taken as given: the ranges are applied only when init reads the values back.
    m_hours = hours;
    m_minutes = minutes;
    m_period = periodInDays;
    // These writes are not awaited either, so unlike the switch, a failed one neither restores the
    // field nor fails the task.
    platform::spawn(preferences::setInt(QString::fromLatin1(hoursKey), hours));
    platform::spawn(preferences::setInt(QString::fromLatin1(minutesKey), minutes));
    platform::spawn(preferences::setInt(QString::fromLatin1(periodKey), periodInDays));
    Q_EMIT changed();
    if (m_enabled)
        notifications().scheduleReminder(m_hours, m_minutes, m_period, std::nullopt);
    co_return;
}

QDateTime BackupReminderModel::createNewDate(const QDateTime& now) {
    const QDate day = now.toLocalTime().date();
    // Any time on the 10th, local, gives the 11th at 12:00 UTC. UTC has no clock changes, so 86400
    // seconds is exactly one day.
    return QDateTime(day, QTime(12, 0), Qt::UTC).addSecs(24 * 3600);
}

QCoro::Task<void> BackupReminderModel::rescheduleBackupReminderIfNeeded(bool autoBackupEnabled) {
    cancelReminder();
    if (!m_enabled || autoBackupEnabled)
        co_return;
    const QDateTime now = BackupDependencies::get().clock()->now();
    QDateTime start = now;
    const auto& last = BackupDependencies::registry().get<BackupLastSyncTimeField>()->value();
    // Compares local calendar days, not elapsed hours: at 23:50 a backup from 00:10 that day
    // counts, but at 00:10 one from 23:50 the evening before does not.
    if (last && last->toLocalTime().date() == now.toLocalTime().date())
        start = createNewDate(now);
    notifications().scheduleReminder(m_hours, m_minutes, m_period, start);
}

QCoro::Task<void> BackupReminderModel::reset() {
    // Needed because setBackupReminderEnabled does not touch the notification.
    cancelReminder();
    return setBackupReminderEnabled(false);
}

} // namespace backup

#include "moc_backup_reminder_model.cpp"
