/*
 * Runs the backups and restores a user asks for, each under a progress dialog that follows the
 * model's state. Both take the same steps: a UserRequest turns away a second tap, the connection
 * is checked, makeWayForNewOperation clears the model, showLoadStateDialog connects the dialog,
 * and then the operation starts. The callbacks in the dialog's options handle cancel, error and
 * success. Models can go away while a coroutine waits, so they are held by QPointer and tested
 * again afterwards.
 */
#include "backup_flows.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_model.h>
#include <backup/logic/backup_operation.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>

#include <QJSEngine>
#include <QCoroTimer>
#include <async/spawn.h>

namespace backup {

namespace {
BackupDependencies& dependencies() {
    return BackupDependencies::get();
}

QVariantMap stateProperty(LoadStateDialogState* state) {
    return {{QStringLiteral("dialogState"), QVariant::fromValue<QObject*>(state)}};
}

QCoro::Task<void> showUntilClosed(LoadStateDialogState* state) {
    co_await showBackupDialog(BackupDialogUrls::loadStateDialog(), stateProperty(state));
    // Deletion is left to the event loop, so that handlers still running on the object can return
    // first. The connection to the model made in showLoadStateDialog ends with it.
    state->deleteLater();
}

QVariantMap timeToBackupProperties() {
    const auto& s = BackupDependencies::get().strings();
    return {{QStringLiteral("title"), s.backupDataDialogTitle()},
            {QStringLiteral("description"), s.backupDataDialogDescription()},
            {QStringLiteral("actionText"), s.backUpShort()}};
}

// A dialog that closed without a result counts as a refusal, like an explicit false.
bool isTrue(const std::optional<QVariant>& result) {
    return result && result->toBool();
}

QVariantMap textDialogWithCancel(const QString& title, const QString& text, const QString& positive) {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("text"), text},
            {QStringLiteral("positiveText"), positive}};
}
} // namespace

bool BackupModels::isComplete() const {
    return backup && autoBackup && reminder;
}

bool BackupModels::isAutoBackupEnabled() const {
    return autoBackup && autoBackup->isAutoBackupEnabled();
}

void BackupModels::rescheduleReminder() const {
    if (reminder)
        platform::spawn(reminder->rescheduleBackupReminderIfNeeded(isAutoBackupEnabled()));
}

namespace {
// Not per model: the app has one, and two of them would share the one cloud container.
int requestsUnderWay = 0;

// The request is a parameter only to live in the coroutine frame: it is destroyed, and the count
// goes down, once the operation has ended, whether it returned or threw.
QCoro::Task<void> holding([[maybe_unused]] std::shared_ptr<UserRequest> request, QCoro::Task<void> operation) {
    co_await std::move(operation);
}

// A restore's unknown failure was reported where it happened, and the progress dialog's error
// handling tells the user in a dialog: it goes no further, where a toast would say it again.
QCoro::Task<void> toldByTheRestoreDialog(QCoro::Task<void> restore) {
    try {
        co_await std::move(restore);
    } catch (const BackupUnknownError&) {
    }
}
} // namespace

void spawnHolding(std::shared_ptr<UserRequest> request, QCoro::Task<void> operation) {
    platform::spawn(holding(std::move(request), std::move(operation)));
}

// The count is read before it is raised: the first request sees 0 and is not another, while a
// second one made meanwhile sees 1 and is. Refused requests are counted too, because the
// destructor lowers the count for both kinds.
UserRequest::UserRequest() : m_another(requestsUnderWay > 0) {
    ++requestsUnderWay;
}

UserRequest::~UserRequest() {
    --requestsUnderWay;
}

QCoro::Task<bool> makeWayForNewOperation(QPointer<BackupModel> model) {
    if (!model)
        co_return false;
    if (model->isOperationRunning()) {
        // The model can be destroyed during each wait, so the QPointer is tested on every turn of
        // the loop and once more after it.
        co_await model->stopAllOperations();
        // Its last state must not land on the new operation's: an operation always ends.
        while (model && model->isOperationRunning())
            co_await QCoro::sleepFor(std::chrono::milliseconds(10));
        if (!model)
            co_return false;
    }
    // A state other than success, left by an earlier run or by the stop above, is reset before the
    // new dialog starts to follow the model.
    if (model->processState() != BackupProcessState::success)
        model->resolveError();
    co_return true;
}

void showLoadStateDialog(BackupModel& model, LoadStateDialogState::Options options) {
    auto* state = new LoadStateDialogState(std::move(options), BackupProcessState::inProgress);
    // The state has no parent, so the QML engine could otherwise claim it for garbage collection;
    // showUntilClosed deletes it. As the context object of the connection below it also ends that
    // connection when it goes.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    QPointer<BackupModel> guard(&model);
    // Built again only when the state really changes, so each outcome is acted on once.
    QObject::connect(&model, &BackupModel::changed, state, [state, guard] {
        if (guard && guard->processState() != state->processState())
            state->setProcessState(guard->processState());
    });
    platform::spawn(showUntilClosed(state));
}

QCoro::Task<void> backupData(BackupModels models, QString source, std::function<bool()> isShown) {
    const UserRequest request;
    if (request.isAnother())
        co_return;
    auto& d = dependencies();
    if (co_await d.internetConnection().isDisconnected()) {
        showInternetConnectionProblemsToast();
        co_return;
    }
    // The screen may have closed during the connection check, so it is asked only now. An empty
    // isShown counts as shown.
    if ((isShown && !isShown()) || !models.backup)
        co_return;
    const QPointer<BackupModel> model = models.backup;
    if (!co_await makeWayForNewOperation(model))
        co_return;
    LoadStateDialogState::Options options;
    options.text = d.strings().creatingBackup();
    options.cancelAction = [model, source] {
        if (model)
            cancelBackupData(*model, source);
    };
    options.errorAction = [model](BackupProcessState state) {
        if (model)
            platform::spawn(handleBackupErrorState(*model, state));
    };
    options.successAction = [models] { models.rescheduleReminder(); };
    options.successLayout = true;
    options.analyticsSource = source;
    showLoadStateDialog(*model, std::move(options));
    co_await model->backupData();
    d.analytics().createDialogShow(source);
}

void cancelBackupData(BackupModel& model, const QString& source) {
    dependencies().analytics().backupCreateDialogCancel(source);
    onBackupCancel(model);
}

// Closes whichever dialog is on top, with an empty result, so the progress dialog must still be
// the topmost one when this is called.
void closeProgressDialog() {
    dependencies().widgets().closeTopDialog({});
}

// The model may still be running when this returns; an operation started next waits for that end
// in makeWayForNewOperation.
void onBackupCancel(BackupModel& model) {
    closeProgressDialog();
    platform::spawn(model.stopAllOperations());
}

QCoro::Task<void> showTimeToBackupDialog(BackupModels models) {
    auto& d = dependencies();
    d.analytics().timeToBackupShow();
    const auto confirmed = co_await showBackupDialog(BackupDialogUrls::backupDataDialog(), timeToBackupProperties());
    if (!isTrue(confirmed)) {
        d.analytics().timeToBackupCancel();
        co_return;
    }
    d.analytics().timeToBackupConfirm();
    co_await backupData(std::move(models), QStringLiteral("timeToBackupDialog"));
}

QCoro::Task<void> RestoreDialogService::showRestoreDataDialog(BackupInfo info) {
    // Keeps the service alive across the dialogs even if the screen lets go of it. This requires
    // the service to be owned by a shared_ptr.
    auto self = shared_from_this();
    auto& d = dependencies();
    const auto& s = d.strings();
    const auto restore = co_await showBackupDialog(
        BackupDialogUrls::textDialogWithCancel(),
        textDialogWithCancel(s.restoreData(), s.restoreDataDialogDescription(), s.restore()));
    if (!isTrue(restore)) {
        d.analytics().backupRestoreDataCancel();
        co_return;
    }
    const auto replace = co_await showBackupDialog(
        BackupDialogUrls::textDialogWithCancel(),
        textDialogWithCancel(s.replaceEntries(), s.replaceDataDialogDescription(), s.replace()));
    if (!isTrue(replace)) {
        d.analytics().backupRestoreDataCancel();
        co_return;
    }
    d.analytics().backupRestoreDataReplace();
    // Counted only from here, so the time spent in the two confirmations blocks no other request.
    // It is shared because it has to outlive this coroutine: spawnHolding carries it until the
    // restore has ended.
    auto request = std::make_shared<UserRequest>();
    if (request->isAnother())
        co_return;
    if (co_await d.internetConnection().isDisconnected()) {
        showInternetConnectionProblemsToast();
        co_return;
    }
    const QPointer<BackupModel> model = m_models.backup;
    if (!co_await makeWayForNewOperation(model))
        co_return;
    d.analytics().restoreDialogShow();
    showLoadRestoreDialog();
    spawnHolding(std::move(request), toldByTheRestoreDialog(model->restoreData(info)));
}

// Needs a live model: the caller has just checked it and does not wait in between.
void RestoreDialogService::showLoadRestoreDialog() {
    auto self = shared_from_this();
    const QPointer<BackupModel> model = m_models.backup;
    LoadStateDialogState::Options options;
    options.text = dependencies().strings().restoringData();
    options.cancelAction = [model] {
        // Once the entries are being replaced the restore goes on to its end.
        if (!model || model->isApplyingRestore())
            return;
        dependencies().analytics().restoreDialogCancel(QStringLiteral("settings"));
        onBackupCancel(*model);
    };
    // Holding self keeps the service alive for as long as the dialog may report an error, even
    // after the screen has gone.
    options.errorAction = [self](BackupProcessState state) {
        closeProgressDialog();
        platform::spawn(self->onRestoreDataError(state));
    };
    const BackupModels models = m_models;
    options.successAction = [models] { models.rescheduleReminder(); };
    options.okAction = [] {
        dependencies().analytics().backupRestoreDataRestore();
        closeProgressDialog();
    };
    options.successLayout = true;
    showLoadStateDialog(*model, std::move(options));
}

// Runs after the progress dialog was closed. A connection, permission or disk space error gets its
// own message and ends there. Other errors refresh the backup list first, because hasBackups then
// chooses between the restore error and the dialog for no backups. Each path ends with
// resolveError while the model exists, so the failure is not left for the next operation.
QCoro::Task<void> RestoreDialogService::onRestoreDataError(BackupProcessState state) {
    auto self = shared_from_this();
    const QPointer<BackupModel> model = m_models.backup;
    if (!model)
        co_return;
    if (state == BackupProcessState::errorICloudConnectionOrPermission) {
        platform::spawn(showICloudConnectionOrPermissionDialog());
        model->resolveError();
        co_return;
    }
    if (state == BackupProcessState::errorNoInternet) {
        showInternetConnectionProblemsToast();
        model->resolveError();
        co_return;
    }
    // The restore's own advice (an older backup) would not help: the disk needs room.
    if (state == BackupProcessState::errorNoSpace) {
        co_await showDiskFullDialog(dependencies().strings().restoreError());
        if (model)
            model->resolveError();
        co_return;
    }
    co_await model->updateBackupInfoList();
    if (!model)
        co_return;
    if (m_refresh)
        m_refresh(model->cachedBackupInfoList());
    // Only the dialog depends on the screen being shown; the refresh callback above has run in
    // either case and must cope with a closed screen.
    if (!m_isShown || m_isShown()) {
        if (model->hasBackups())
            co_await showBackupRestoreErrorDialog();
        else
            co_await showBackupsNotAvailableDialog();
    }
    if (model)
        model->resolveError();
}

} // namespace backup
