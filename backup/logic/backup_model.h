#pragma once
#include <backup/logic/base/backup_info.h>
#include <backup/logic/base/backup_process_state.h>

#include <QDateTime>
#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace backup {

class AuthObserver;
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

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<AuthObserver> m_authObserver;
    std::shared_ptr<CachedBackupInfoListField> m_backupInfoList;
    std::shared_ptr<BackupActiveField> m_activeField;
    std::shared_ptr<BackupProcessStateField> m_processState;
    std::shared_ptr<BackupLastSyncTimeField> m_lastSyncTime;
    std::shared_ptr<AutoBackupErrorField> m_autoBackupError;
    std::shared_ptr<BackupEmailField> m_emailField;
    std::shared_ptr<InterruptionController> m_interruption;
};

} // namespace backup
