#pragma once
#include <backup/logic/base/backup_info.h>
#include <backup/ui/dialogs/load_state_dialog_state.h>

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace backup {

class AutoBackupModel;
class BackupModel;
class BackupReminderModel;

// The three models the app root provides to the view tree, as the screens read them.
struct BackupModels {
    QPointer<BackupModel> backup;
    QPointer<AutoBackupModel> autoBackup;
    QPointer<BackupReminderModel> reminder;

    bool isComplete() const;
    bool isAutoBackupEnabled() const;
    // Reschedules the backup reminder for the automatic-backup switch in force (not awaited).
    void rescheduleReminder() const;
};

// A user's request for an operation, from the tap until the operation has ended. A request
// made while another is under way (a second tap before the first one's progress dialog is up)
// is that same request again and starts nothing.
class UserRequest {
public:
    UserRequest();
    ~UserRequest();
    UserRequest(const UserRequest&) = delete;
    UserRequest& operator=(const UserRequest&) = delete;
    bool isAnother() const { return m_another; }

private:
    bool m_another;
};

// Starts `operation` without waiting for it; `request` stays under way until it has ended.
void spawnHolding(std::shared_ptr<UserRequest> request, QCoro::Task<void> operation);

// Makes way for an operation the user asked for: the state an earlier attempt left when it ended
// (an automatic backup that failed unseen) is cleared, and an operation still running without a
// dialog over the screen (an automatic backup, the restore list's silent refresh) is stopped and
// its end awaited. False when the model is gone meanwhile.
QCoro::Task<bool> makeWayForNewOperation(QPointer<BackupModel> model);

// Shows the progress dialog over the model's state until it is closed; the operation it follows
// is started by the caller right after, so that even a failure before its first wait reaches
// the dialog.
void showLoadStateDialog(BackupModel& model, LoadStateDialogState::Options options);
// Closes the progress dialog on top, through the adapter that showed it.
void closeProgressDialog();

// The manual backup with its progress dialog. `isShown` tells whether the calling screen is
// still shown. Fails when the backup fails with an unknown error.
QCoro::Task<void> backupData(BackupModels models, QString source, std::function<bool()> isShown = {});
// Cancel of the backup's progress dialog: the event, then `onBackupCancel`.
void cancelBackupData(BackupModel& model, const QString& source);
// Closes the progress dialog and stops what runs (not awaited).
void onBackupCancel(BackupModel& model);
// The "time to back up" dialog the main screen shows after an entry was saved.
QCoro::Task<void> showTimeToBackupDialog(BackupModels models);

// The confirmations, progress and errors of restoring one backup.
class RestoreDialogService : public std::enable_shared_from_this<RestoreDialogService> {
public:
    using Refresh = std::function<void(const std::vector<BackupInfo>&)>;
    RestoreDialogService(BackupModels models, std::function<bool()> isShown, Refresh refresh = {})
        : m_models(std::move(models)), m_isShown(std::move(isShown)), m_refresh(std::move(refresh)) {}

    // Completes when the confirmations are over; the restore itself goes on under its progress
    // dialog.
    QCoro::Task<void> showRestoreDataDialog(BackupInfo info);

private:
    void showLoadRestoreDialog();
    QCoro::Task<void> onRestoreDataError(BackupProcessState state);

    BackupModels m_models;
    std::function<bool()> m_isShown;
    Refresh m_refresh;
};

} // namespace backup
