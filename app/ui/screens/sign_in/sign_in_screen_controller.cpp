/*
 * Runs the sign-in screen's restore, from the tap to the main screen. A tap checks the connection
 * and that no other backup operation runs, shows the progress dialog and then starts
 * configureBackup. The dialog's callbacks decide what follows: success ends the first launch and
 * replaces the whole route stack, an error shows its own dialog and leaves the user here, and a
 * cancel suppresses the success path. The coroutines hold the controller through a QPointer, since
 * it may be destroyed while they wait.
 */
#include "sign_in_screen_controller.h"

#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "navigation/route_names.h"
#include "ui/screens/settings/settings_screen_helpers.h"

#include <async/spawn.h>
#include <memory>
#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <backup/ui/screens/backup_flows.h>

namespace diary {

using namespace settings_screens;
using backup::BackupProcessState;

namespace {

backup::BackupModels backupModels()
{
    return {models().get<backup::BackupModel>(), models().get<backup::AutoBackupModel>(),
            models().get<backup::BackupReminderModel>()};
}

} // namespace

void SignInScreenController::opened()
{
    if (m_opened)
        return;
    m_opened = true;
    // Remembered while this screen is on top, so that backTapped can tell whether it still is.
    m_routeId = NavigationService::navigator().topRouteId();
    track(SignInScreenEvents::signInShow());
}

void SignInScreenController::backTapped()
{
    if (!m_shown)
        return;
    track(SignInScreenEvents::signInBack());
    auto& navigator = NavigationService::navigator();
    // Pops only its own route: if another page or dialog has opened above, a late back tap must
    // not close that one.
    if (navigator.topRouteId() == m_routeId)
        navigator.pop();
}

void SignInScreenController::restoreTapped()
{
    track(SignInScreenEvents::signInRestoreClick());
    platform::spawn(signInAndConfigure(this));
}

QCoro::Task<void> SignInScreenController::signInAndConfigure(QPointer<SignInScreenController> self)
{
    auto& dependencies = backup::BackupDependencies::get();
    if (co_await dependencies.internetConnection().isDisconnected()) {
        backup::showInternetConnectionProblemsToast();
        co_return;
    }
    const backup::BackupModels models = backupModels();
    // The connection check suspended this coroutine, so the screen may have gone since the tap.
    if (!self || !self->m_shown || !models.backup)
        co_return;
    // Another backup operation runs (or its error is not resolved yet): nothing starts.
    if (models.backup->operationInProgress())
        co_return;
    const QPointer<backup::BackupModel> model = models.backup;
    backup::LoadStateDialogState::Options options;
    options.text = dependencies.strings().restoringData();
    options.successLayout = false;
    options.analyticsSource = QStringLiteral("onboarding");
    // A cancelled run ends with its state back at success: that must not open the diary.
    auto cancelled = std::make_shared<bool>(false);
    // The callbacks share one flag through the shared_ptr, as they outlive this scope's locals. It
    // is set before onBackupCancel so that a success reported during the cancel is already
    // ignored.
    options.cancelAction = [model, cancelled] {
        // Once the entries are being replaced the restore goes on to its end.
        if (!model || model->isApplyingRestore())
            return;
        *cancelled = true;
        backup::BackupDependencies::get().analytics().restoreDialogCancel(QStringLiteral("onboarding"));
        backup::onBackupCancel(*model);
    };
    options.errorAction = [self](BackupProcessState state) {
        // The progress dialog goes first; closing the topmost dialog later would hit the error
        // dialog instead.
        backup::BackupDependencies::get().widgets().closeTopDialog({});
        platform::spawn(onConfigureError(self, state));
    };
    options.successAction = [self, models, cancelled] {
        if (*cancelled)
            return;
        backup::BackupDependencies::get().widgets().closeTopDialog({});
        models.rescheduleReminder();
        platform::spawn(finishSetup(self));
    };
    // The dialog is up before the work starts, so its callbacks are in place for the first state
    // change.
    backup::showLoadStateDialog(*model, std::move(options));
    try {
        co_await model->configureBackup();
    } catch (...) {
        // The failure reached the progress dialog as an error state; its dialog has shown it.
    }
}

QCoro::Task<void> SignInScreenController::onConfigureError(QPointer<SignInScreenController> self,
                                                           BackupProcessState state)
{
    const QPointer<backup::BackupModel> model = backupModels().backup;
    switch (state) {
    case BackupProcessState::errorNoInternet:
        backup::showInternetConnectionProblemsToast();
        break;
    // An interrupted run gets no message; it only has its error resolved below.
    case BackupProcessState::interrupted:
        break;
    case BackupProcessState::errorNoSpace:
        co_await backup::showBackupErrorNoSpaceDialog();
        break;
    case BackupProcessState::errorICloudConnectionOrPermission:
        co_await backup::showICloudConnectionOrPermissionDialog();
        break;
    case BackupProcessState::errorFileNotFound:
        co_await backup::showBackupsNotAvailableDialog();
        break;
    default:
        co_await backup::showBackupRestoreErrorDialog();
        break;
    }
    // The user stays here and may try again: the first launch is not over.
    if (model)
        model->resolveError();
    Q_UNUSED(self);
}

QCoro::Task<void> SignInScreenController::finishSetup(QPointer<SignInScreenController> self)
{
    if (!self || !self->m_shown)
        co_return;
    co_await settingsModel().setIsFirstLaunch();
    track(OnboardingScreenEvents::mainScreenOpen());
    // Checked again because saving the flag suspended the coroutine, and navigating from a closed
    // screen would throw away the page the user is on.
    if (!self || !self->m_shown)
        co_return;
    // The predicate accepts no route, so all earlier ones are removed and back cannot return to
    // the sign-in screen.
    NavigationService::navigator().pushNamedAndRemoveUntil(
        QString(routes::main), [](const Route&) { return false; },
        QVariant::fromValue(MainScreenArguments::afterSignIn()));
}

} // namespace diary
