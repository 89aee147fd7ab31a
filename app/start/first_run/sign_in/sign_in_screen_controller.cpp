/*
 * Starts the backup service's sign-in with restore and, once that has finished, opens the main
 * screen. The page's methods only guard, record events and start tasks; the work runs in two
 * coroutines, the second started by the service's onFinish callback. They hold the controller
 * through a QPointer and test m_shown, because the user can leave while they wait. opened has to
 * run while this page is on top, as it keeps the route id that backTapped compares.
 */
#include "sign_in_screen_controller.h"

#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "settings/settings_screen_helpers.h"

#include <async/spawn.h>
#include <backup/dependencies/backup_dependencies.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <backup/ui/screens/backup_flows.h>
#include <backup/ui/screens/backup_sign_and_configure_service.h>

namespace diary {

using namespace settings_screens;

namespace {

backup::BackupModels rootBackupModels()
{
    return {models().get<backup::BackupModel>(), models().get<backup::AutoBackupModel>(),
            models().get<backup::BackupReminderModel>()};
}

} // namespace

void SignInScreenController::opened()
{
    // A second call would send the event again and could keep another route's id.
    if (m_opened)
        return;
    m_opened = true;
    m_routeId = NavigationService::navigator().topRouteId();
    track(SignInScreenEvents::signInShow());
}

void SignInScreenController::backTapped()
{
    if (!m_shown)
        return;
    track(SignInScreenEvents::signInBack());
    auto& navigator = NavigationService::navigator();
    // Another route may have come on top since, and it must not be closed from here.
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
    const backup::BackupModels models = rootBackupModels();
    backup::BackupSignAndConfigureService::Options options;
    options.onSuccess = [models] {
        // Without the success layout the progress dialog has no OK: it closes here.
        backup::closeProgressDialog();
        models.rescheduleReminder();
    };
    options.onFinish = [self] { platform::spawn(finishSetup(self)); };
    options.source = QStringLiteral("onboarding");
    options.restoring = true;
    // The null test comes first, so a destroyed controller counts as not shown.
    options.isShown = [self] { return self && self->m_shown; };
    // A failed restore leaves the user here to retry or go back; the first launch is not over.
    options.stayAfterError = true;
    // The service lives in the coroutine's frame and so outlasts the wait below.
    backup::BackupSignAndConfigureService service(models, std::move(options));
    try {
        co_await service.signInAndConfigureBackup();
    } catch (...) {
        // The failure reached the progress dialog as an error state; its dialog has shown it.
    }
}

QCoro::Task<void> SignInScreenController::finishSetup(QPointer<SignInScreenController> self)
{
    // A page already left stores nothing and does not open the main screen.
    if (!self || !self->m_shown)
        co_return;
    co_await settingsModel().setIsFirstLaunch();
    track(OnboardingScreenEvents::mainScreenOpen());
    // Tested again because the page may have gone during the write; the first-launch setting is
    // then stored, but no navigation follows.
    if (!self || !self->m_shown)
        co_return;
    NavigationService::navigator().pushNamedAndRemoveUntil(
        QString(routes::main), [](const Route&) { return false; },
        QVariant::fromValue(MainScreenArguments::afterSignIn()));
}

} // namespace diary

#include "moc_sign_in_screen_controller.cpp"
