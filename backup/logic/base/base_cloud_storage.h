#pragma once
#include <backup/logic/base/cloud_storage.h>
#include <backup/logic/folder/icloud_api_base.h>

#include <QSet>
#include <QThreadPool>
#include <chrono>
#include <memory>

namespace backup {

class CachedBackupInfoListField;
class InterruptionController;

// A photo in the cloud.
struct CloudFileWrapper {
    QString name;
    ICloudFile file;
};

// The backup logic over any cloud; the cloud's own file handling comes from a subclass.
class BaseCloudStorage : public CloudStorage {
public:
    static constexpr const char* imagesNotLoadedKey = "backupImagesNotLoaded";
    static constexpr int uploadBatchSize = 5;
    static constexpr int downloadBatchSize = uploadBatchSize;
    // Photos sent or fetched are published at most this often, and once at the end: each
    // publication costs a flush of the disk.
    static constexpr std::chrono::milliseconds publishInterval{250};

    BaseCloudStorage(std::shared_ptr<CachedBackupInfoListField> cachedList,
                     std::shared_ptr<InterruptionController> interruption);
    ~BaseCloudStorage() override;

    QCoro::Task<BackupProcessState> sendDataToCloud() override;
    QCoro::Task<BackupProcessState> getDataFromCloud(BackupInfo info, ItemsCallback onItems) override;
    QCoro::Task<BackupProcessState> updateBackupInfoList() override;
    QCoro::Task<BackupProcessState> deleteAllDataFromCloud() override;
    QCoro::Task<void> stopAllOperations() override;
    QCoro::Task<void> registerListeners() override;
    ImageDownloadingStates& imageDownloadingStatesValueNotifier() override { return *m_states; }

    bool isStopped() const { return m_stopped; }
    // When a photo download is owed, sets it up again (photos already here are skipped).
    QCoro::Task<void> getImagesFromCloudIfNotLoaded();

protected:
    virtual QCoro::Task<QList<CloudFileWrapper>> getCloudImageFiles() = 0;
    // Photos travel in a batch: none is seen under its name before `publishImages`.
    virtual platform::cloud::TransferBatchPtr startImageBatch() = 0;
    virtual QCoro::Task<void> publishImages(platform::cloud::TransferBatchPtr batch) = 0;
    virtual QCoro::Task<void> createCloudImageFile(QString imageName, platform::cloud::TransferBatchPtr batch) = 0;
    // Writes the entries file of `items` under the name `nameFor` gives its length; completes
    // with that length. The items are encoded on a worker thread.
    virtual QCoro::Task<qint64> createCloudNotesFile(BackupItemList items,
                                                     std::function<QString(qint64 length)> nameFor) = 0;
    // Empty when the backup's file is not there.
    virtual QCoro::Task<QByteArray> getCloudNoteFileBytes(QString name) = 0;
    virtual QCoro::Task<QStringList> getCloudNoteFileNames() = 0;
    virtual QCoro::Task<void> deleteCloudBackupFiles() = 0;
    virtual QCoro::Task<void> downloadImage(CloudFileWrapper photo, QString localFile,
                                            platform::cloud::TransferBatchPtr batch) = 0;
    // Where the container is (a folder), to name it when its disk is full.
    virtual QString cloudFolder() const { return {}; }

private:
    QCoro::Task<BackupProcessState> writeBackup();
    QCoro::Task<void> sendImagesToCloud(QStringList names);
    // Runs the transfers side by side (one batch of at most five).
    static QCoro::Task<void> together(std::vector<std::function<QCoro::Task<void>()>> transfers);
    qint64 imagesSize(const QStringList& names) const;
    // Lists the cloud photos, records that a download is owed and starts it.
    QCoro::Task<void> getImagesFromCloud();
    // Of the listed cloud photos, records that those missing here are owed and starts their download.
    QCoro::Task<void> downloadOwedImages(QList<CloudFileWrapper> cloud);
    // True when every photo is here or given up for good (a name this system cannot use).
    QCoro::Task<bool> handleCloudImages(QList<CloudFileWrapper> photos);
    QCoro::Task<void> downloadThenClearFlag(QList<CloudFileWrapper> photos);
    struct DownloadOutcome {
        QList<MissingPhoto> missing;
        QSet<QString> failed; // by name
        std::exception_ptr interruption;
    };
    // Fetches one photo; its failure is noted in `outcome`, not thrown.
    QCoro::Task<void> downloadKeepingFailure(CloudFileWrapper photo, QString local,
                                             platform::cloud::TransferBatchPtr batch,
                                             std::shared_ptr<DownloadOutcome> outcome);
    static MissingPhoto missingFor(const QString& name, const QString& local, const std::exception_ptr& failure);

    std::shared_ptr<CachedBackupInfoListField> m_cachedList;
    std::shared_ptr<InterruptionController> m_interruption;
    std::unique_ptr<ImageDownloadingStates> m_states;
    bool m_stopped = false;
    // Reads entries files off the UI thread; going last, it waits for a read still running.
    QThreadPool m_decoding;
};

} // namespace backup
