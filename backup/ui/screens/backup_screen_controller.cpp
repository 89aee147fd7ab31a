/*
 * Backs the main backup screen: it turns the state of three models into texts and flags for QML
 * and starts flows from the user's taps. QML must set the models; follow then forwards each
 * model's changed signal as the screen's own, so the derived properties are read again. Manual
 * backups go to backupData, the automatic-backup switch to storeAutoBackup, and the reminder and
 * restore rows open other routes. Spawned work holds copies of the models or a QPointer to the
 * screen, so it does not rely on the screen staying alive.
 */
#include "backup_screen_controller.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_model.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>

#include <QPointer>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <time/clock.h>

namespace backup {

BackupScreenController::BackupScreenController(QObject* parent) : QObject(parent) {
    // The back icon and the system back leave through `backTapped`.
    if (BackupDependencies::isSet())
        BackupDependencies::get().widgets().setTopPageBackAction([self = QPointer(this)] {
            if (self)
                self->backTapped();
        });
}

QObject* BackupScreenController::backupModel() const { return m_models.backup; }
QObject* BackupScreenController::autoBackupModel() const { return m_models.autoBackup; }
QObject* BackupScreenController::reminderModel() const { return m_models.reminder; }

void BackupScreenController::setBackupModel(QObject* model) {
    m_models.backup = qobject_cast<BackupModel*>(model);
    follow(model);
}

void BackupScreenController::setAutoBackupModel(QObject* model) {
    m_models.autoBackup = qobject_cast<AutoBackupModel*>(model);
    follow(model);
}

void BackupScreenController::setReminderModel(QObject* model) {
    m_models.reminder = qobject_cast<BackupReminderModel*>(model);
    follow(model);
}

void BackupScreenController::follow(QObject* model) {
    // Each of the three models has a `changed` signal; the screen rebuilds on any of them.
    if (model)
        connect(model, SIGNAL(changed()), this, SIGNAL(changed()), Qt::UniqueConnection);
    Q_EMIT modelsChanged();
    Q_EMIT changed();
}

QString BackupScreenController::cardDescription() const {
    const auto& strings = BackupDependencies::get().strings();
    const auto last = m_models.backup ? m_models.backup->lastSyncTime() : std::nullopt;
    if (!last)
        return strings.iCloudBackupDescription();
    const QDateTime now = BackupDependencies::get().clock()->now().toLocalTime();
    // Calendar days in local time are compared, not elapsed hours: a sync at 23:30 seen at 00:10
    // shows its date and time, although it is only 40 minutes old.
    if (last->toLocalTime().date() == now.date())
        return strings.lastSync() + strings.today();
    return strings.lastSync() + BackupDependencies::get().widgets().toDateAndTime(*last);
}

bool BackupScreenController::autoBackupEnabled() const {
    return m_models.isAutoBackupEnabled();
}

QString BackupScreenController::reminderDescription() const {
    auto& d = BackupDependencies::get();
    // A single null test covers both a model that was not set and one already destroyed, and reads
    // as the off state.
    const BackupReminderModel* reminder = m_models.reminder;
    if (!reminder || !reminder->isBackupReminderEnabled())
        return d.strings().backupReminderDescriptionOffState();
    const QString time =
        d.widgets().toHoursAndMinutes(QTime(reminder->backupReminderHours(), reminder->backupReminderMinutes()));
    return d.strings().getBackupReminderDescriptionOnState(reminder->backupReminderPeriodInDays(), time);
}

void BackupScreenController::backUpTapped() {
    BackupDependencies::get().analytics().backupNowClick();
    const BackupModels models = m_models;
    const QPointer<BackupScreenController> self(this);
    platform::spawn(backupErrorWrapper([models, self]() -> QCoro::Task<void> {
        // The callback turns false when the controller is destroyed or removed() was called, and
        // backupData then stops before it starts anything. The arguments are passed by value
        // because the coroutine outlives this call.
        return backupData(models, QStringLiteral("settings"), [self] { return self && self->m_shown; });
    }));
}

namespace {
// The switch's write, then what follows from the value it leaves stored: the reminder is
// rescheduled for the switch at once, and again when the switch went back; the stored error of
// the automatic backups goes once the switch is stored off, so that a write that failed is told
// once.
QCoro::Task<void> storeAutoBackup(BackupModels models, bool value) {
    // A QCoro task runs up to its first wait when it is called, so the write is already under way
    // when the reminder is rescheduled on the next line.
    auto write = models.autoBackup->setAutoBackupEnabled(value);
    models.rescheduleReminder();
    std::exception_ptr failure;
    try {
        co_await std::move(write);
    } catch (...) {
        // The failure is kept rather than handled here, so that the reminder is rescheduled for
        // the switch as it now stands before the exception goes on to the caller.
        failure = std::current_exception();
    }
    if (failure) {
        models.rescheduleReminder();
        std::rethrow_exception(failure);
    }
    if (!value)
        platform::spawn(BackupDependencies::registry().get<AutoBackupErrorField>()->clear());
}
} // namespace

void BackupScreenController::setAutoBackupEnabled(bool value) {
    // A value equal to the stored one is dropped before the event, so the switch echoing the
    // model's state neither reports a click nor writes again. The null test also covers
    // storeAutoBackup, which uses the model without checking.
    if (!m_models.autoBackup || value == m_models.autoBackup->isAutoBackupEnabled())
        return;
    BackupDependencies::get().analytics().autoBackupClick(value);
    platform::spawn(storeAutoBackup(m_models, value));
}

void BackupScreenController::reminderTapped() {
    BackupDependencies::get().analytics().reminderClick();
    BackupDependencies::get().widgets().pushNamed(QStringLiteral("/backup_reminder"));
}

void BackupScreenController::restoreTapped() {
    platform::spawn(backupErrorWrapper([]() -> QCoro::Task<void> {
        BackupDependencies::get().analytics().restoreClick();
        BackupDependencies::get().widgets().pushNamed(QStringLiteral("/restore_data"));
        // The lambda awaits nothing, so this statement is what makes it a coroutine that returns a
        // task.
        co_return;
    }));
}

void BackupScreenController::backTapped() {
    auto& d = BackupDependencies::get();
    // With no page beneath, a pop would leave nothing to show, so the main route replaces this
    // one.
    if (d.widgets().canPop())
        d.widgets().pop();
    else
        d.widgets().pushReplacementNamed(d.mainRouteName());
}

} // namespace backup

#include "moc_backup_screen_controller.cpp"
