#pragma once
#include <backup/dependencies/backup_adapters.h>
#include <backup/logic/base/backup_info.h>
#include <backup/logic/base/backup_process_state.h>
#include <backup/logic/base/cloud_storage.h>

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace backup {

class AuthObserver;
class AutoBackupModel;
class BackupOperation;
class CloudStorage;
class ImageDownloadingStates;
class AutoBackupErrorField;
class BackupActiveField;
class BackupEmailField;
class BackupLastSyncTimeField;
class BackupProcessStateField;
class CachedBackupInfoListField;
class InterruptionController;

// The engine's one state holder that screens and the rest of the app talk to.
class BackupModel : public QObject {
    Q_OBJECT
public:
    // Takes the engine's singletons from its registry.
    explicit BackupModel(QObject* parent = nullptr);
    ~BackupModel() override;

    BackupProcessState processState() const;
    // An unresolved error also counts as in progress.
    bool operationInProgress() const { return processState() != BackupProcessState::success; }
    bool hasBackups() const { return !cachedBackupInfoList().empty(); }
    const std::vector<BackupInfo>& cachedBackupInfoList() const;
    std::optional<QDateTime> lastSyncTime() const;
    ImageDownloadingStates& imageDownloadingStatesValueNotifier() const;
    // While a restore replaces or merges the diary, it can no longer be cancelled.
    bool isApplyingRestore() const { return m_applyingRestore; }
    // An operation of this model has not finished yet (the state alone cannot tell: an error
    // stays until it is resolved).
    bool isOperationRunning() const { return m_running > 0; }

    QCoro::Task<void> init();
    // Each completes when its operation has finished; an unknown failure fails it.
    QCoro::Task<void> backupData();
    QCoro::Task<void> restoreData(BackupInfo info);
    QCoro::Task<void> configureBackup();
    QCoro::Task<void> updateBackupInfoList();
    QCoro::Task<void> deleteBackupDataAndSignOut();
    QCoro::Task<void> clearBackupLocalData();
    // Stops the operation running now; with none running the request is dropped, so it can
    // never end a later operation. Ignored while a restore is applied.
    QCoro::Task<void> stopAllOperations();
    // Before the app wipes its data: from now on stop requests no longer interrupt.
    void onDeleteDataFromPhone();
    // The dialogs have shown the error.
    void resolveError();

    // Once a day, with automatic backup on, the first time the main screen is made.
    QCoro::Task<void> initAutoBackup(const AutoBackupModel& autoBackup);
    // Shows the auto-backup error dialog for a state (set by the app's view side).
    std::function<void(BackupProcessState)> showAutoBackupErrorDialog;
    // Names the photos a restore's download could not bring back (set by the app's view side).
    std::function<void(QList<MissingPhoto>)> showPhotosNotRestoredDialog;
    // Names the entries a backup the user asked for had to leave out (see
    // BackupItemProvider::leftOut; set by the app's view side).
    std::function<void(QString)> showEntriesNotBackedUpDialog;

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> perform(BackupOperation operation);
    QCoro::Task<BackupProcessState> configureAction(std::shared_ptr<BackupItemList> items);
    QCoro::Task<void> applyItems(std::shared_ptr<BackupItemList> items, BackupAction action, int stopsAtStart);
    QCoro::Task<void> autoBackupData();
    void handleAutoBackupError();
    void onInterrupted();
    void notify() { Q_EMIT changed(); }
    bool wasBackupToday() const;

    std::shared_ptr<CloudStorage> m_storage;
    std::shared_ptr<AuthObserver> m_authObserver;
    std::shared_ptr<CachedBackupInfoListField> m_backupInfoList;
    std::shared_ptr<BackupActiveField> m_activeField;
    std::shared_ptr<BackupProcessStateField> m_processState;
    std::shared_ptr<BackupLastSyncTimeField> m_lastSyncTime;
    std::shared_ptr<AutoBackupErrorField> m_autoBackupError;
    std::shared_ptr<BackupEmailField> m_emailField;
    std::shared_ptr<InterruptionController> m_interruption;
    int m_running = 0;
    // Stop requests so far: a restore read before one came must not be applied after it.
    int m_stopRequests = 0;
    bool m_applyingRestore = false;
    bool m_resetScheduled = false;
};

} // namespace backup
