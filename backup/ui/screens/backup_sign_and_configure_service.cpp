#include "backup_sign_and_configure_service.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_model.h>
#include <backup/logic/folder/auth_observer.h>
#include <backup/ui/dialogs/backup_dialogs.h>

#include <async/spawn.h>
#include <locator/service_locator.h>
#include <memory>

namespace backup {

QCoro::Task<void> BackupSignAndConfigureService::signInAndConfigureBackup() {
    const UserRequest request;
    if (request.isAnother())
        co_return;
    auto& d = BackupDependencies::get();
    if (co_await d.internetConnection().isDisconnected()) {
        showInternetConnectionProblemsToast();
        co_return;
    }
    if (m_options.isShown && !m_options.isShown())
        co_return;
    const QPointer<BackupModel> model = m_models.backup;
    if (!model)
        co_return;
    // The observer answers at once; a late answer must not write into a finished call.
    auto statusReceived = std::make_shared<bool>(false);
    BackupDependencies::registry().get<AuthObserver>()->signIn([statusReceived](AuthStatus) { *statusReceived = true; });
    if (!*statusReceived)
        co_return;
    if (co_await d.internetConnection().isDisconnected()) {
        showInternetConnectionProblemsToast();
        co_return;
    }
    if (!co_await makeWayForNewOperation(model))
        co_return;
    showConfigureBackupStateDialog();
    co_await model->configureBackup();
}

void BackupSignAndConfigureService::showConfigureBackupStateDialog() {
    auto& d = BackupDependencies::get();
    const QPointer<BackupModel> model = m_models.backup;
    const Options o = m_options;
    LoadStateDialogState::Options options;
    options.text = o.restoring ? d.strings().restoringData() : d.strings().updating();
    // A cancelled run ends with its state back at success: that must not call back.
    auto cancelled = std::make_shared<bool>(false);
    options.cancelAction = [model, o, cancelled] {
        // Once the entries are being replaced the restore goes on to its end.
        if (!model || model->isApplyingRestore())
            return;
        *cancelled = true;
        if (model->hasBackups()) {
            BackupDependencies::get().analytics().restoreDialogCancel(o.source);
            onBackupCancel(*model);
        } else {
            cancelBackupData(*model, o.source);
        }
    };
    options.errorAction = [model, o](BackupProcessState state) {
        if (!model)
            return;
        if (o.stayAfterError)
            platform::spawn(handleBackupErrorState(*model, state, {}, true));
        else
            platform::spawn(handleBackupErrorState(*model, state, o.onFinish));
    };
    options.successAction = [o, cancelled] {
        if (*cancelled)
            return;
        if (o.onSuccess)
            o.onSuccess();
        if (o.onFinish)
            o.onFinish();
    };
    options.successLayout = o.successLayout;
    // The OK event names its source only for a first backup.
    if (!model->hasBackups())
        options.analyticsSource = o.source;
    showLoadStateDialog(*model, std::move(options));
}

} // namespace backup
