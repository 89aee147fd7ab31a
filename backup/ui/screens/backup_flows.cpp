#include "backup_flows.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>

#include <QJSEngine>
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
    state->deleteLater();
}

QVariantMap timeToBackupProperties() {
    const auto& s = BackupDependencies::get().strings();
    return {{QStringLiteral("title"), s.backupDataDialogTitle()},
            {QStringLiteral("description"), s.backupDataDialogDescription()},
            {QStringLiteral("actionText"), s.backUpShort()}};
}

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

void showLoadStateDialog(BackupModel& model, LoadStateDialogState::Options options) {
    auto* state = new LoadStateDialogState(std::move(options), BackupProcessState::inProgress);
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
    auto& d = dependencies();
    if (co_await d.internetConnection().isDisconnected()) {
        showInternetConnectionProblemsToast();
        co_return;
    }
    if ((isShown && !isShown()) || !models.backup)
        co_return;
    if (models.backup->processState() != BackupProcessState::success) {
        // Only an automatic backup runs without a dialog over this screen: it is ended, whether
        // or not the switch is still on. A state an attempt left when it ended (an automatic one
        // that failed unseen) is stale and must not swallow the tap.
        if (models.backup->isOperationRunning())
            co_await models.backup->stopAllOperations();
        else
            models.backup->resolveError();
        if (!models.backup)
            co_return;
    }
    const QPointer<BackupModel> model = models.backup;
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

void onBackupCancel(BackupModel& model) {
    dependencies().widgets().closeTopDialog({});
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
    if (co_await d.internetConnection().isDisconnected()) {
        showInternetConnectionProblemsToast();
        co_return;
    }
    // Another operation runs or an error is unresolved: nothing starts.
    if (!m_models.backup || m_models.backup->processState() != BackupProcessState::success)
        co_return;
    platform::spawn(m_models.backup->restoreData(info));
    d.analytics().restoreDialogShow();
    showLoadRestoreDialog();
}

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
    options.errorAction = [self](BackupProcessState state) {
        dependencies().widgets().closeTopDialog({});
        platform::spawn(self->onRestoreDataError(state));
    };
    const BackupModels models = m_models;
    options.successAction = [models] { models.rescheduleReminder(); };
    options.okAction = [] {
        dependencies().analytics().backupRestoreDataRestore();
        dependencies().widgets().closeTopDialog({});
    };
    options.successLayout = true;
    showLoadStateDialog(*model, std::move(options));
}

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
    co_await model->updateBackupInfoList();
    if (!model)
        co_return;
    if (m_refresh)
        m_refresh(model->cachedBackupInfoList());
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
