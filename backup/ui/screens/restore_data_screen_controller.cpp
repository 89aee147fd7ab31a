/*
 * Backs the list of backups that can be restored. The list in m_shown feeds both the rows QML
 * displays and the index a tap sends back, so it is replaced only through show, which announces
 * the change. It is filled from the model's cache on opening, then by a silent refresh, by a
 * refresh the user asks for under a progress dialog, or by the restore service after an error. A
 * tapped row is handed to that service, which asks for confirmation and runs the restore.
 */
#include "restore_data_screen_controller.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>

#include <async/spawn.h>
#include <time/clock.h>

namespace backup {

RestoreDataScreenController::RestoreDataScreenController(QObject* parent) : QObject(parent) {}

QObject* RestoreDataScreenController::backupModel() const {
    return m_models.backup;
}

QObject* RestoreDataScreenController::autoBackupModel() const {
    return m_models.autoBackup;
}

QObject* RestoreDataScreenController::reminderModel() const {
    return m_models.reminder;
}

void RestoreDataScreenController::setBackupModel(QObject* model) {
    m_models.backup = qobject_cast<BackupModel*>(model);
    Q_EMIT modelsChanged();
}

void RestoreDataScreenController::setAutoBackupModel(QObject* model) {
    m_models.autoBackup = qobject_cast<AutoBackupModel*>(model);
    Q_EMIT modelsChanged();
}

void RestoreDataScreenController::setReminderModel(QObject* model) {
    m_models.reminder = qobject_cast<BackupReminderModel*>(model);
    Q_EMIT modelsChanged();
}

QString RestoreDataScreenController::formatTitle(const BackupInfo& info, const QDateTime& now) {
    auto& d = BackupDependencies::get();
    const QDateTime made = info.dateTime();
    const QString prefix =
        made.date() == now.toLocalTime().date() ? d.strings().today() + QStringLiteral(", ") : QString();
    return prefix + d.widgets().toDateAndTime(made);
}

// The division drops the remainder: 5000 bytes give 2 kilobytes, 2,097,151 bytes give 1023
// kilobytes and 2,097,152 bytes give 1 megabyte.
QString RestoreDataScreenController::formatSize(qint64 sizeBytes) {
    const auto& strings = BackupDependencies::get().strings();
    // The units are 2048 and 2,097,152 bytes, as the backups have always been labelled.
    if (sizeBytes < 2048)
        return QStringLiteral("< 1") + strings.kilobyte();
    if (sizeBytes < 2097152)
        return QString::number(sizeBytes / 2048) + strings.kilobyte();
    return QString::number(sizeBytes / 2097152) + strings.megabyte();
}

QString RestoreDataScreenController::formatDescription(const BackupInfo& info) {
    return BackupDependencies::get().strings().entriesAndSize(int(info.noteCount), formatSize(info.sizeBytes));
}

QVariantList RestoreDataScreenController::rows() const {
    // Read once for the whole list, so that all rows are judged against the same day even around
    // midnight.
    const QDateTime now = BackupDependencies::get().clock()->now();
    QVariantList rows;
    for (const auto& info : m_shown)
        rows << QVariantMap{{QStringLiteral("title"), formatTitle(info, now)},
                            {QStringLiteral("description"), formatDescription(info)}};
    return rows;
}

void RestoreDataScreenController::show(const std::vector<BackupInfo>& list) {
    m_shown = list;
    Q_EMIT rowsChanged();
}

void RestoreDataScreenController::opened() {
    // The cached list appears at once, so the page has content while the refresh is running or
    // when there is no connection.
    if (m_models.backup)
        show(m_models.backup->cachedBackupInfoList());
    platform::spawn(updateBackupInfoListSilently());
}

// Refreshes without a dialog and without a UserRequest, so it never turns away an operation the
// user starts; makeWayForNewOperation stops it instead.
QCoro::Task<void> RestoreDataScreenController::updateBackupInfoListSilently() {
    const QPointer<RestoreDataScreenController> self(this);
    if (co_await BackupDependencies::get().internetConnection().isDisconnected())
        co_return;
    // After a wait the controller itself may be gone, so self is tested before any member is read.
    if (!self || !self->m_isShown || !self->m_models.backup)
        co_return;
    const QPointer<BackupModel> model = m_models.backup;
    co_await model->updateBackupInfoList();
    if (!self || !model)
        co_return;
    show(model->cachedBackupInfoList());
    // No dialog follows this refresh, so its error is cleared here rather than left in the model.
    if (isError(model->processState()))
        model->resolveError();
}

void RestoreDataScreenController::refreshTapped() {
    const QPointer<RestoreDataScreenController> self(this);
    platform::spawn(backupErrorWrapper([self]() -> QCoro::Task<void> {
        // The lambda's captures belong to the lambda object and not to the coroutine frame; self
        // is used only before the first wait.
        if (self)
            co_await self->updateBackupInfoList();
    }));
}

QCoro::Task<void> RestoreDataScreenController::updateBackupInfoList() {
    const QPointer<RestoreDataScreenController> self(this);
    // Stays in the coroutine frame until the awaited update at the end has finished, so a second
    // tap during it starts nothing.
    const UserRequest request;
    if (request.isAnother())
        co_return;
    auto& d = BackupDependencies::get();
    if (co_await d.internetConnection().isDisconnected()) {
        showInternetConnectionProblemsToast();
        co_return;
    }
    if (!self || !m_isShown || !m_models.backup)
        co_return;
    const QPointer<BackupModel> model = m_models.backup;
    // The order matters: the wait comes first, then self is tested, and only then is a member read
    // through this.
    if (!co_await makeWayForNewOperation(model) || !self || !m_isShown)
        co_return;
    LoadStateDialogState::Options options;
    options.text = d.strings().updating();
    options.cancelAction = [model] {
        if (model)
            onBackupCancel(*model);
    };
    options.errorAction = [model](BackupProcessState state) {
        if (model)
            platform::spawn(handleBackupErrorState(*model, state));
    };
    // The dialog can report success after the page has closed, so both the controller and the
    // model are tested before the list is taken over.
    options.successAction = [self, model] {
        if (self && model)
            self->show(model->cachedBackupInfoList());
    };
    options.successLayout = true;
    showLoadStateDialog(*model, std::move(options));
    co_await model->updateBackupInfoList();
}

// Created on first use with a copy of the models, so QML must have set them before the first row
// is tapped; models set later do not reach the service. Its callbacks hold a QPointer because a
// running restore can keep the service alive longer than this controller.
RestoreDialogService& RestoreDataScreenController::dialogService() {
    if (!m_dialogService) {
        const QPointer<RestoreDataScreenController> self(this);
        m_dialogService = std::make_shared<RestoreDialogService>(
            m_models, [self] { return self && self->m_isShown; },
            [self](const std::vector<BackupInfo>& list) {
                if (self)
                    self->show(list);
            });
    }
    return *m_dialogService;
}

void RestoreDataScreenController::rowTapped(int index) {
    // An index can be stale when the list was replaced by a shorter one: with 3 rows, only 0 to 2
    // pass.
    if (index < 0 || index >= int(m_shown.size()))
        return;
    BackupDependencies::get().analytics().restoreListItemClick();
    // The entry is passed by value, so a refresh that replaces m_shown while the confirmations are
    // open does not change which backup is restored.
    platform::spawn(dialogService().showRestoreDataDialog(m_shown[size_t(index)]));
}

} // namespace backup

#include "moc_restore_data_screen_controller.cpp"
