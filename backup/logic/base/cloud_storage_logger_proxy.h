/*
 * Adds logging around a CloudStorage behind the same interface, so code that holds the interface
 * can use either one.
 */
#pragma once
#include <backup/logic/base/cloud_storage.h>

#include <memory>

namespace backup {

class BackupOperationLogger;

// Logs every operation of the cloud storage it wraps.
class CloudStorageLoggerProxy : public CloudStorage {
public:
    // Neither may be null: the operations use both without a check.
    CloudStorageLoggerProxy(std::shared_ptr<CloudStorage> inner,
                            std::unique_ptr<BackupOperationLogger> logger);
    // Defined in the .cpp, where BackupOperationLogger is a complete type, as the unique_ptr needs
    // to delete it.
    ~CloudStorageLoggerProxy() override;

    QCoro::Task<BackupProcessState> sendDataToCloud() override;
    QCoro::Task<BackupProcessState> getDataFromCloud(BackupInfo info, ItemsCallback onItems) override;
    QCoro::Task<BackupProcessState> updateBackupInfoList() override;
    QCoro::Task<BackupProcessState> deleteAllDataFromCloud() override;
    QCoro::Task<void> stopAllOperations() override;
    QCoro::Task<void> registerListeners() override;
    ImageDownloadingStates& imageDownloadingStatesValueNotifier() override;

    CloudStorage& inner() const { return *m_inner; }

private:
    std::shared_ptr<CloudStorage> m_inner;
    std::unique_ptr<BackupOperationLogger> m_logger;
};

} // namespace backup
