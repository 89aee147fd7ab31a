/*
 * Runs the two deletions of the delete data screen: everything on the phone, and the backup. Each
 * tap is tracked and spawns a task that shows a confirmation dialog. The phone dialog is given the
 * controller and stays open while resetApp runs the reset, which ends at the welcome route or in a
 * failure message. The backup dialog closes with an answer, and a yes leads on to deleteBackupData
 * and its progress dialog. The tasks hold the controller and the backup model through QPointer,
 * because either may be destroyed while they wait.
 */
#include "delete_data_screen_controller.h"

#include "app_data_reset.h"

#include "analytics/analytics_events.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "navigation/navigator.h"
#include "navigation/navigator_observer.h"
#include "routes/route_names.h"
#include "common/diary_toast.h"
#include "secure_access/pin_write_failure.h"
#include "secure_access/secure_store.h"
#include "repository/write_failure.h"
#include "service/analytics_service.h"
#include "localizations/string_utils.h"
#include "settings/settings_screen_helpers.h"
#include "widgets/dialogs/diary_dialogs.h"

#include <QPointer>
#include <async/spawn.h>
#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <backup/ui/screens/backup_flows.h>
#include <theme_provider.h>
#include <time/clock.h>

namespace diary {

using namespace settings_screens;

namespace {

QUrl deleteDataDialogUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/Settings/delete_data/DeleteDataDialog.qml"));
}

// Closes with true on Delete, false on Cancel, nothing on a tap on the barrier.
QCoro::Task<std::optional<QVariant>> showDeleteDataDialog(QString description, QObject* controller = nullptr)
{
    QVariantMap properties{{QStringLiteral("description"), description}};
    // Only the phone reset passes a controller, as its dialog has to start the work itself; the
    // backup dialog just returns an answer.
    if (controller)
        properties.insert(QStringLiteral("controller"), QVariant::fromValue(controller));
    return showDiaryDialog(deleteDataDialogUrl(), properties);
}

void showDeletedToast(const QString& text)
{
    DiaryToast::showSuccessToast(text, std::nullopt, plinth::ThemeExtensions::plinthTheme().subtitle2SemiBold());
}

// Gives an empty set when no BackupModel is provided, which deleteBackupData recognises through
// isComplete(). The other two are fetched without a test of their own, so they must be provided
// wherever BackupModel is.
backup::BackupModels backupModels()
{
    auto& scope = models();
    if (!scope.has<backup::BackupModel>())
        return {};
    return {scope.get<backup::BackupModel>(), scope.get<backup::AutoBackupModel>(),
            scope.get<backup::BackupReminderModel>()};
}

QCoro::Task<void> askToDeleteFromPhone(QPointer<DeleteDataScreenController> controller)
{
    track(DeleteDataScreenEvents::myDataDeleteAllDialogShow());
    const auto texts = AppLocalizations::externalStrings();
    // A tap on the barrier gives no value and is not tracked; only an explicit false counts as
    // Cancel.
    const auto result = co_await showDeleteDataDialog(texts->deleteDataFromPhoneDialogDescription(), controller);
    // Delete keeps the dialog open and resets the app; the dialog goes with the routes then.
    if (result && !result->toBool())
        track(DeleteDataScreenEvents::myDataDeleteAllDialogCancel());
}

// Closes the progress dialog before any toast. Only a lost connection gets a toast here, but the
// model's error is resolved for every state.
void onDeleteBackupError(backup::BackupModel& model, backup::BackupProcessState state)
{
    track(DeleteDataScreenEvents::myDataDeleteAccountError(backup::analyticsName(state)));
    backup::closeProgressDialog();
    if (state == backup::BackupProcessState::errorNoInternet)
        backup::showInternetConnectionProblemsToast();
    model.resolveError();
}

// Checks what could stand in the way, from the cheapest test to the one that may wait on a running
// operation, and returns without deleting if one of them fails. Only then does it open the
// progress dialog and start the deletion.
QCoro::Task<void> deleteBackupData()
{
    // From here on the local name hides the models() helper.
    const backup::BackupModels models = backupModels();
    if (!models.isComplete())
        co_return;
    // Created before the first wait and kept across all of them, then handed to spawnHolding
    // together with the deletion, so one request covers the whole course from the checks to the
    // work.
    auto request = std::make_shared<backup::UserRequest>();
    if (request->isAnother())
        co_return;
    if (co_await backup::BackupDependencies::get().internetConnection().isDisconnected()) {
        backup::showInternetConnectionProblemsToast();
        co_return;
    }
    const QPointer<backup::BackupModel> model = models.backup;
    if (!co_await backup::makeWayForNewOperation(model))
        co_return;
    const QString deleted = AppLocalizations::externalStrings()->backupDataDeleted();
    backup::LoadStateDialogState::Options options;
    options.text = backup::BackupDependencies::get().strings().deletingBackup();
    options.successLayout = false;
    // The dialog's actions run after this coroutine has returned, so they capture by value, and
    // the two that need the model test the QPointer first.
    options.cancelAction = [model] {
        track(DeleteDataScreenEvents::myDataDeleteAccountProcessingCancel());
        if (model)
            backup::onBackupCancel(*model);
    };
    options.errorAction = [model](backup::BackupProcessState state) {
        if (model)
            onDeleteBackupError(*model, state);
    };
    options.successAction = [models, deleted] {
        track(DeleteDataScreenEvents::myDataDeleteAccountSuccess());
        models.rescheduleReminder();
        backup::closeProgressDialog();
        showDeletedToast(deleted);
    };
    // The dialog and its actions are in place before the deletion starts, so an early error or
    // success still finds them.
    backup::showLoadStateDialog(*model, std::move(options));
    backup::spawnHolding(std::move(request), model->deleteBackupDataAndSignOut());
}

QCoro::Task<void> askToDeleteBackup()
{
    track(DeleteDataScreenEvents::myDataDeleteAccountDialogShow());
    const auto texts = AppLocalizations::externalStrings();
    const auto result = co_await showDeleteDataDialog(texts->deleteAndStopBackupDialogDescription() +
                                                      QStringLiteral("\n\n") + texts->areYouSure());
    // A tap on the barrier ends here without being tracked, unlike Cancel below.
    if (!result)
        co_return;
    if (!result->toBool()) {
        track(DeleteDataScreenEvents::myDataDeleteAccountDialogCancel());
        co_return;
    }
    track(DeleteDataScreenEvents::myDataDeleteAccountDialogConfirm());
    co_await deleteBackupData();
}

// Runs the reset and sorts its end into four cases: the keyring refused, the entries could not be
// deleted, something after the entries failed, or all went well. The first two leave the routes in
// place and report that nothing was deleted; the last two both go to the welcome route, because
// the entries are gone.
QCoro::Task<void> resetAndWelcome(QPointer<DeleteDataScreenController> controller)
{
    const QString deleted = AppLocalizations::externalStrings()->backupDataDeleted();
    // The failures are kept in variables because a handler cannot co_await, and the reports below
    // have to be awaited.
    std::exception_ptr refused;
    std::exception_ptr notDone;
    std::exception_ptr incomplete;
    try {
        co_await resetAppData(models());
    } catch (const SecureStoreError&) {
        refused = std::current_exception();
    } catch (const ResetNotDoneError& error) {
        // Takes the store's own failure out of the wrapper, so the message names the reason itself
        // and not the wrapper's sentence about it.
        notDone = error.cause();
    } catch (...) {
        incomplete = std::current_exception();
    }
    if (refused || notDone) {
        // Nothing was deleted: the dialog closes and one message says why.
        NavigationService::navigator().closeTopDialog();
        // The controller may have been destroyed during the reset, and the message below is shown
        // even then.
        if (controller)
            controller->resetFailed();
        if (refused) {
            co_await reportNothingChanged(refused);
        } else {
            DiaryToast::showFailToast(StringUtils::format(
                AppLocalizations::externalStrings()->resetNothingDeleted(), {WriteFailure::cause(notDone)}));
            co_await AnalyticsService::instance().log(QStringLiteral("Delete data from phone: nothing was deleted: ") +
                                                      QString::fromStdString(platform::describe(notDone)));
        }
        co_return;
    }
    // Every route goes, the main screen beneath included: nothing of the old diary stays shown.
    NavigationService::navigator().pushNamedAndRemoveUntil(QString(routes::welcome),
                                                           [](const Route&) { return false; });
    if (incomplete) {
        // The entries are gone, yet something after them was not: told as that, never as a
        // success.
        DiaryToast::showFailToast(StringUtils::format(AppLocalizations::externalStrings()->resetSettingsKept(),
                                                      {WriteFailure::cause(incomplete)}));
        co_await AnalyticsService::instance().logPassedOnException(incomplete, std::nullopt);
        co_return;
    }
    // The null context ties the timer to no object: the controller may go with the removed routes,
    // and the toast must still appear half a second later. The action needs only the text captured
    // by value.
    platform::TimerSource::current().singleShot(std::chrono::milliseconds(500), nullptr, [deleted] {
        track(DeleteDataScreenEvents::myDataDeleteAllSuccess());
        showDeletedToast(deleted);
    });
}

} // namespace

void DeleteDataScreenController::deleteFromPhoneTapped()
{
    track(DeleteDataScreenEvents::myDataDeleteAllClick());
    // The raw pointer becomes a QPointer in the task's parameter, so a controller destroyed while
    // the dialog is open reads as null.
    platform::spawn(askToDeleteFromPhone(this));
}

void DeleteDataScreenController::deleteBackupTapped()
{
    track(DeleteDataScreenEvents::myDataDeleteAccountClick());
    platform::spawn(askToDeleteBackup());
}

void DeleteDataScreenController::resetApp()
{
    // The dialog stays open during the reset, so Delete can be tapped again. The flag is set
    // before the task is spawned, and a second tap neither starts another reset nor tracks another
    // confirmation.
    if (m_resetting)
        return;
    m_resetting = true;
    track(DeleteDataScreenEvents::myDataDeleteAllDialogConfirm());
    platform::spawn(resetAndWelcome(this));
}

} // namespace diary

#include "moc_delete_data_screen_controller.cpp"
