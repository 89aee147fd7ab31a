#include "backup_model.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/logic/interruption_controller.h>
#include <backup/logic/ios/account_fields.h>
#include <backup/logic/ios/auth_observer.h>

#include <locator/service_locator.h>

namespace backup {

BackupModel::BackupModel(QObject* parent)
    : QObject(parent)
{
    auto& r = BackupDependencies::registry();
    m_authObserver = r.get<AuthObserver>();
    m_backupInfoList = r.get<CachedBackupInfoListField>();
    m_activeField = r.get<BackupActiveField>();
    m_processState = r.get<BackupProcessStateField>();
    m_lastSyncTime = r.get<BackupLastSyncTimeField>();
    m_autoBackupError = r.get<AutoBackupErrorField>();
    m_emailField = r.get<BackupEmailField>();
    m_interruption = r.get<InterruptionController>();
}

BackupModel::~BackupModel() = default;

BackupProcessState BackupModel::processState() const { return m_processState->value(); }

const std::vector<BackupInfo>& BackupModel::cachedBackupInfoList() const { return m_backupInfoList->value(); }

std::optional<QDateTime> BackupModel::lastSyncTime() const { return m_lastSyncTime->value(); }

} // namespace backup
