/*
 * Holds the edits of the reminder screen between opening and leaving. Setting the model copies its
 * stored time and period into editable fields and into a second set of opening values. The setters
 * change only the editable fields, and backTapped compares them with the opening values for the
 * events, stores them and closes the page. The on/off switch bypasses this and goes straight to
 * the model.
 */
#include "backup_reminder_screen_controller.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/ui/model/backup_reminder_model.h>

#include <QPointer>
#include <async/spawn.h>
#include <time/clock.h>
#include <time/local_time.h>

namespace backup {

BackupReminderScreenController::BackupReminderScreenController(QObject* parent) : QObject(parent) {
    // The back icon and the system back leave through `backTapped`.
    if (BackupDependencies::isSet())
        BackupDependencies::get().widgets().setTopPageBackAction([self = QPointer(this)] {
            if (self)
                self->backTapped();
        });
}

QObject* BackupReminderScreenController::reminderModel() const {
    return m_model;
}

void BackupReminderScreenController::setReminderModel(QObject* model) {
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    // An object of another type becomes null here, and the fields then keep their earlier values.
    m_model = qobject_cast<BackupReminderModel*>(model);
    if (m_model) {
        m_openedEnabled = m_model->isBackupReminderEnabled();
        m_openedHour = m_model->backupReminderHours();
        m_openedMinute = m_model->backupReminderMinutes();
        m_openedPeriod = m_model->backupReminderPeriodInDays();
        const QDateTime now = BackupDependencies::get().clock()->now().toLocalTime();
        // Today's date only completes the QDateTime; the hour and minute are what gets saved.
        // Later changes in the model do not overwrite these edits.
        m_time = platform::localDateTime(now.date(), QTime(m_openedHour, m_openedMinute));
        m_period = m_openedPeriod;
        connect(m_model, &BackupReminderModel::changed, this, &BackupReminderScreenController::changed);
    }
    Q_EMIT changed();
}

bool BackupReminderScreenController::enabled() const {
    return m_model && m_model->isBackupReminderEnabled();
}

void BackupReminderScreenController::setEditedTime(const QDateTime& time) {
    // Seconds and date are ignored: going from 9:00:00 to 9:00:30 is no change and emits nothing.
    if (!time.isValid() || (time.time().hour() == m_time.time().hour() && time.time().minute() == m_time.time().minute()))
        return;
    m_time = time;
    Q_EMIT changed();
}

void BackupReminderScreenController::setEditedPeriod(int period) {
    // Clamped before the comparison: 0 becomes 1, and 45 becomes 30, which emits nothing if the
    // period is already 30.
    period = std::clamp(period, 1, maximumPeriod());
    if (period == m_period)
        return;
    m_period = period;
    Q_EMIT changed();
}

QString BackupReminderScreenController::timeText() const {
    return BackupDependencies::get().widgets().toHoursAndMinutes(m_time.time());
}

QString BackupReminderScreenController::periodText() const {
    return BackupDependencies::get().strings().daysPlural(m_period);
}

void BackupReminderScreenController::setEnabled(bool value) {
    if (m_model && value != m_model->isBackupReminderEnabled())
        platform::spawn(m_model->setBackupReminderEnabled(value));
}

// Compares the end values with those at opening, not each edit: a time moved from 9:00 to 10:00
// and back reports no time event. The close event is sent regardless.
void BackupReminderScreenController::trackEvents() const {
    auto& analytics = BackupDependencies::get().analytics();
    const bool on = enabled();
    if (on != m_openedEnabled)
        analytics.reminderChange(on);
    if (m_time.time().hour() != m_openedHour || m_time.time().minute() != m_openedMinute)
        analytics.reminderTimeSet();
    if (m_period != m_openedPeriod)
        analytics.reminderPeriodSet();
    analytics.reminderClose(on, m_period);
}

void BackupReminderScreenController::backTapped() {
    trackEvents();
    // Stored even when nothing was edited. The values are passed as plain numbers and the task is
    // not awaited, so the page can close at once.
    if (m_model)
        platform::spawn(m_model->setBackupReminderTime(m_time.time().hour(), m_time.time().minute(), m_period));
    BackupDependencies::get().widgets().pop();
}

} // namespace backup

#include "moc_backup_reminder_screen_controller.cpp"
