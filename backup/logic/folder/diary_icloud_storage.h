/*
 * Declares the storage that keeps the diary backup in the cloud container. The base class drives
 * the overrides, and each of them turns its request into calls on the one shared API object.
 */
#pragma once
#include <backup/logic/base/base_cloud_storage.h>

namespace backup {

// The backup files in the cloud container: "backup_diary/notes" and "backup_diary/images".
class DiaryICloudStorage : public BaseCloudStorage {
public:
    // Both folders are compared whole with a file's directory part, so they carry no trailing
    // slash, and a file in a subfolder of them is not listed.
    static constexpr const char* notesFolder = "backup_diary/notes";
    static constexpr const char* imagesFolder = "backup_diary/images";

    DiaryICloudStorage(std::shared_ptr<ICloudApiBase> api,
                       std::shared_ptr<CachedBackupInfoListField> cachedList,
                       std::shared_ptr<InterruptionController> interruption);

protected:
    QCoro::Task<QList<CloudFileWrapper>> getCloudImageFiles() override;
    platform::cloud::TransferBatchPtr startImageBatch() override;
    QCoro::Task<void> publishImages(platform::cloud::TransferBatchPtr batch) override;
    QCoro::Task<void> createCloudImageFile(QString imageName, platform::cloud::TransferBatchPtr batch) override;
    QCoro::Task<qint64> createCloudNotesFile(BackupItemList items,
                                             std::function<QString(qint64 length)> nameFor) override;
    QCoro::Task<QByteArray> getCloudNoteFileBytes(QString name) override;
    QCoro::Task<QStringList> getCloudNoteFileNames() override;
    QCoro::Task<void> deleteCloudBackupFiles() override;
    QCoro::Task<void> downloadImage(CloudFileWrapper photo, QString localFile,
                                    platform::cloud::TransferBatchPtr batch) override;
    QString cloudFolder() const override;

private:
    // Shared, because the API may be a chain of proxies whose late calls keep parts of it alive.
    std::shared_ptr<ICloudApiBase> m_api;
};

} // namespace backup
