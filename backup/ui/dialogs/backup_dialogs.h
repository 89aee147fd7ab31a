#pragma once
#include <backup/logic/base/backup_process_state.h>
#include <backup/logic/base/cloud_storage.h>

#include <QCoroTask>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <optional>

namespace backup {

class BackupModel;

// The engine's dialogs by file (QML of the Diary.Backup module).
struct BackupDialogUrls {
    static QUrl loadStateDialog();
    static QUrl backupErrorDialogWithCloudIcon();
    static QUrl backupFailDialog();
    static QUrl backupDataDialog();
    static QUrl textDialog();
    static QUrl textDialogWithCancel();
    static QUrl backupErrorDialog();
};

// Shows an engine dialog on the app's navigator with the kit's scrim as the barrier; completes
// with the value it closed with.
QCoro::Task<std::optional<QVariant>> showBackupDialog(QUrl dialog, QVariantMap properties,
                                                      bool barrierDismissible = false);

// What BackupErrorDialogWithCloudIcon shows for a state.
struct CloudErrorContent {
    QString title;
    QString description;
    QStringList helpRows;
    QString button;
    QVariantMap properties() const;
};
CloudErrorContent cloudErrorContent(BackupProcessState state, bool autoBackup);

QCoro::Task<void> showAutoBackupErrorDialog(BackupProcessState state);
QCoro::Task<void> showICloudConnectionOrPermissionDialog();
QCoro::Task<void> showBackupsNotAvailableDialog();
QCoro::Task<void> showBackupErrorNoSpaceDialog();
QCoro::Task<void> showBackupRestoreErrorDialog();
// The full disk of the last operation's `errorNoSpace`, named with its folder, under `title`.
QCoro::Task<void> showDiskFullDialog(QString title);
// The photos a restore's download could not bring back, each with its cause.
QString photosNotRestoredText(const QList<MissingPhoto>& missing);
QCoro::Task<void> showPhotosNotRestoredDialog(QList<MissingPhoto> missing);
QCoro::Task<void> showEntriesNotBackedUpDialog(QString leftOut);
void showInternetConnectionProblemsToast();

// After an operation ended in an error: the event, the progress dialog closed, the state's own
// message, then the error resolved. `unknownAsFailedRestore`: an unknown error shows the
// failed-restore dialog (where the user stays to try again, as on the sign-in screen).
QCoro::Task<void> handleBackupErrorState(BackupModel& model, BackupProcessState state,
                                         std::function<void()> onDialogPop = {},
                                         bool unknownAsFailedRestore = false);

// Runs a backup action; any failure opens the backup error dialog with Retry (the whole action
// again) and Report. Completes when the action has ended, either way.
using WrappedAction = std::function<QCoro::Task<void>()>;
QCoro::Task<void> backupErrorWrapper(WrappedAction action);

} // namespace backup
