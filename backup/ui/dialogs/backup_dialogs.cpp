/*
 * Opens the engine's dialogs and turns process states and failures into the text they show. The
 * message functions choose a title and description, pack them into a property map and pass it
 * through showBackupDialog to the app's widgets adapter. An operation that ended in an error state
 * goes through handleBackupErrorState, while an action that throws goes through
 * backupErrorWrapper, which offers Retry. Texts, widgets and analytics are fetched from
 * BackupDependencies at each call rather than kept here.
 */
#include "backup_dialogs.h"

#include "backup_error_dialog_state.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/backup_model.h>
#include <backup/logic/base/backup_fields.h>
#include <locator/service_locator.h>

#include <QJSEngine>
#include <QPointer>
#include <QTimer>
#include <async/errors.h>
#include <async/spawn.h>

namespace backup {

namespace {
QUrl dialogUrl(const char* file) {
    // The name is appended as it is and nothing here checks that the resource exists, so renaming
    // a QML file means changing its entry below too.
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/Backup/ui/dialogs/") + QLatin1String(file));
}

BackupLocalizationStrings& strings() {
    return BackupDependencies::get().strings();
}

QCoro::Task<void> showCloudError(BackupProcessState state, bool autoBackup) {
    co_await showBackupDialog(BackupDialogUrls::backupErrorDialogWithCloudIcon(),
                              cloudErrorContent(state, autoBackup).properties());
}

QVariantMap failProperties(const QString& title, const QString& description) {
    return {{QStringLiteral("title"), title}, {QStringLiteral("description"), description}};
}

// Where the disk is full, as the last operation found it.
QString diskFullDescription() {
    // The folder comes from the shared process state, not from the caller, so the text names
    // whatever that field holds at this moment.
    const QString folder = BackupDependencies::registry().get<BackupProcessStateField>()->noSpaceFolder();
    return strings().diskFullIn().replace(QStringLiteral("%s"), folder);
}

// Title and description are taken by value because the coroutine can stay suspended while the
// dialog is open, and a reference to a caller's temporary would dangle by then.
QCoro::Task<void> showFail(QString title, QString description) {
    co_await showBackupDialog(BackupDialogUrls::backupFailDialog(), failProperties(title, description));
}

// The text of a failure with its stack, for the report.
QString errorWithStack(const std::exception_ptr& error) {
    // Stays empty for exceptions other than platform::Exception, so their text ends right after
    // the newline. Rethrowing is how the type behind the pointer is found; the pointer must not be
    // null.
    std::string stack;
    try {
        std::rethrow_exception(error);
    } catch (const platform::Exception& e) {
        stack = e.stackTrace();
    } catch (...) {
    }
    return QString::fromStdString(platform::describe(error)) + u'\n' + QString::fromStdString(stack);
}
QCoro::Task<void> showErrorDialog(BackupErrorDialogState* state) {
    QVariantMap properties;
    properties.insert(QStringLiteral("dialogState"), QVariant::fromValue<QObject*>(state));
    // Unlike the message dialogs above, this one may be dismissed through the barrier, hence the
    // explicit true.
    co_await showBackupDialog(BackupDialogUrls::backupErrorDialog(), properties, true);
    // The dialog may have been closed from the state's own retry() or sendReport(), so deletion
    // waits for the event loop instead of happening under a call that is still running.
    state->deleteLater();
}
} // namespace

QUrl BackupDialogUrls::loadStateDialog() { return dialogUrl("LoadStateDialog.qml"); }
QUrl BackupDialogUrls::backupErrorDialogWithCloudIcon() { return dialogUrl("BackupErrorDialogWithCloudIcon.qml"); }
QUrl BackupDialogUrls::backupFailDialog() { return dialogUrl("BackupFailDialog.qml"); }
QUrl BackupDialogUrls::backupDataDialog() { return dialogUrl("BackupDataDialog.qml"); }
QUrl BackupDialogUrls::textDialog() { return dialogUrl("TextDialog.qml"); }
QUrl BackupDialogUrls::textDialogWithCancel() { return dialogUrl("TextDialogWithCancel.qml"); }
QUrl BackupDialogUrls::backupErrorDialog() { return dialogUrl("BackupErrorDialog.qml"); }

// Not a coroutine itself: it moves its arguments on and returns the adapter's task directly.
QCoro::Task<std::optional<QVariant>> showBackupDialog(QUrl dialog, QVariantMap properties, bool barrierDismissible) {
    return BackupDependencies::get().widgets().showDialog(std::move(dialog), std::move(properties), barrierDismissible);
}

// The keys are the property names given to the dialog, so they have to change together with the
// QML that reads them.
QVariantMap CloudErrorContent::properties() const {
    return {{QStringLiteral("title"), title},
            {QStringLiteral("description"), description},
            {QStringLiteral("helpRows"), helpRows},
            {QStringLiteral("buttonText"), button}};
}

CloudErrorContent cloudErrorContent(BackupProcessState state, bool autoBackup) {
    const auto& s = strings();
    const bool cloud = state == BackupProcessState::errorICloudConnectionOrPermission;
    CloudErrorContent content;
    // The iCloud title needs both the iCloud state and autoBackup false. For example, the iCloud
    // state with autoBackup true and errorNoInternet with autoBackup false both get
    // autoBackupErrorDialogTitle.
    content.title = autoBackup || !cloud ? s.autoBackupErrorDialogTitle() : s.backupICloudIsNotAvailableTitle();
    switch (state) {
    case BackupProcessState::errorNoInternet:
        content.description = s.autoBackupErrorDialogDescriptionNoInternet();
        break;
    case BackupProcessState::errorNoSpace:
        content.description = diskFullDescription();
        break;
    case BackupProcessState::errorICloudConnectionOrPermission:
        content.description = autoBackup ? s.autoBackupErrorDialogDescriptionICloudError()
                                         : s.backupICloudIsNotAvailableDescription();
        break;
    default:
        // States without a text of their own share the general exception message.
        content.description = s.exceptionMessage();
    }
    // The rows are the steps the user follows, in this order. For other states the list stays
    // empty but is still passed to the dialog.
    if (cloud)
        content.helpRows = {s.backupICloudGoToIPhoneSettings(), s.backupICloudTapOnYourNameItem(),
                            s.backupICloudIsChooseICloudDrive(), s.backupICloudIsSwitchOnICloudDrive()};
    content.button = cloud ? s.gotIt() : s.ok();
    return content;
}

QCoro::Task<void> showAutoBackupErrorDialog(BackupProcessState state) {
    return showCloudError(state, true);
}

// With autoBackup false this state gives the iCloud title and description, the four help rows and
// the gotIt button.
QCoro::Task<void> showICloudConnectionOrPermissionDialog() {
    return showCloudError(BackupProcessState::errorICloudConnectionOrPermission, false);
}

QCoro::Task<void> showBackupsNotAvailableDialog() {
    return showFail(strings().backupsNotAvailable(), strings().backupsDeleted());
}

QCoro::Task<void> showBackupErrorNoSpaceDialog() {
    return showFail(strings().noFreeSpaceOnGoogleDrive(), strings().noFreeSpaceOnGoogleDriveDescription());
}

QCoro::Task<void> showBackupRestoreErrorDialog() {
    return showFail(strings().restoreError(), strings().restoreErrorDescription());
}

QCoro::Task<void> showDiskFullDialog(QString title) {
    return showFail(std::move(title), diskFullDescription());
}

QString photosNotRestoredText(const QList<MissingPhoto>& missing) {
    const auto& s = strings();
    QStringList named;
    for (const MissingPhoto& photo : missing) {
        QString cause;
        // There is no default, so a compiler with switch warnings on points here when a cause is
        // added. Until it is handled, such a photo would show empty parentheses.
        switch (photo.cause) {
        case MissingPhoto::Cause::unusableName:
            cause = s.photoNameNotUsable();
            break;
        case MissingPhoto::Cause::diskFull:
            cause = s.diskFull() + QStringLiteral(": ") + photo.detail;
            break;
        case MissingPhoto::Cause::failed:
            cause = photo.detail;
            break;
        }
        named << photo.name + QStringLiteral(" (") + cause + u')';
    }
    // Two photos give "a.jpg (cause); b.jpg (cause)" in place of the marker, and an empty list
    // gives an empty text there. A photo name that itself contains the marker is left alone, since
    // replace does not search the text it inserts.
    return s.photosNotRestoredDescription().replace(QStringLiteral("%s"), named.join(QStringLiteral("; ")));
}

QCoro::Task<void> showPhotosNotRestoredDialog(QList<MissingPhoto> missing) {
    return showFail(strings().photosNotRestoredTitle(), photosNotRestoredText(missing));
}

QCoro::Task<void> showEntriesNotBackedUpDialog(QString leftOut) {
    return showFail(strings().entriesNotBackedUpTitle(),
                    strings().entriesNotBackedUpDescription().replace(QStringLiteral("%s"), leftOut));
}

void showInternetConnectionProblemsToast() {
    auto& dependencies = BackupDependencies::get();
    dependencies.toast().showFailToast(dependencies.strings().internetConnectionProblemsMessage(),
                                       dependencies.theme().getSubtitle2SemiBold());
}

QCoro::Task<void> handleBackupErrorState(BackupModel& model, BackupProcessState state,
                                         std::function<void()> onDialogPop, bool unknownAsFailedRestore) {
    auto& dependencies = BackupDependencies::get();
    dependencies.analytics().processingErrorAppeared(analyticsName(state));
    // Closes whichever dialog is on top, so the progress dialog has to be that one, and it must go
    // before a message below opens over it.
    dependencies.widgets().closeTopDialog({});
    // The model can be destroyed while a message dialog is awaited, so after the switch it is
    // reached only through this guard.
    QPointer<BackupModel> guard(&model);
    bool dialog = true;
    switch (state) {
    case BackupProcessState::errorNoInternet:
        showInternetConnectionProblemsToast();
        // A toast leaves nothing to pop, so onDialogPop is not called for it.
        dialog = false;
        break;
    case BackupProcessState::errorNoSpace:
        // The flag also picks the title here: a restore says restoreError, anything else
        // backupError.
        co_await showDiskFullDialog(unknownAsFailedRestore ? strings().restoreError() : strings().backupError());
        break;
    case BackupProcessState::errorFileNotFound:
        co_await showBackupsNotAvailableDialog();
        break;
    case BackupProcessState::errorICloudConnectionOrPermission:
        co_await showICloudConnectionOrPermissionDialog();
        break;
    default:
        // Not a dialog that goes on to on-pop: the failed restore keeps the user where it failed.
        dialog = false;
        // A remaining state, or errorUnknown without the flag, shows no message at all; its error
        // is still resolved below.
        if (unknownAsFailedRestore && state == BackupProcessState::errorUnknown)
            co_await showBackupRestoreErrorDialog();
    }
    // Runs before the error is resolved, so the callback still finds the model in its error state.
    // The callback may be empty, and calling an empty std::function would throw.
    if (dialog && onDialogPop)
        onDialogPop();
    if (guard)
        guard->resolveError();
}

// The task ends normally even when the action failed, so a caller must not read completion as
// success; the failure shows only in the dialog.
QCoro::Task<void> backupErrorWrapper(WrappedAction action) {
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // Retry closes this dialog and runs the whole action again.
    auto* state = new BackupErrorDialogState(errorWithStack(failure), [action] {
        // Closed first, so that dialogs opened by the new run do not end up above this one.
        BackupDependencies::get().widgets().closeTopDialog({});
        // The wrapper gets its own copy of the action, so the new run does not depend on this
        // state, which is deleted once its dialog has closed. A second failure makes a fresh state
        // and dialog.
        platform::spawn(backupErrorWrapper(action));
    });
    // The state has no parent. This keeps the QML engine from collecting it, and showErrorDialog
    // deletes it after the dialog closes.
    QJSEngine::setObjectOwnership(state, QJSEngine::CppOwnership);
    // After the turn in which the progress dialog's error action closes that dialog, so that
    // closing never takes this one instead.
    QTimer::singleShot(0, state, [state] { platform::spawn(showErrorDialog(state)); });
}

} // namespace backup
