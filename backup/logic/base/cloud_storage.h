#pragma once
#include <backup/dependencies/backup_adapters.h>
#include <backup/logic/base/backup_info.h>
#include <backup/logic/base/backup_process_state.h>

#include <QCoroTask>
#include <QMap>
#include <QObject>
#include <functional>

namespace backup {

// Where a photo of a restored diary is.
enum class ImageDownloadingState { undefined, inProgress, finished };

// A photo of a backup that a download did not bring back, and why.
struct MissingPhoto {
    enum class Cause { unusableName, diskFull, failed };
    QString name;
    Cause cause = Cause::failed;
    QString detail; // the full disk's folder, or the failure's text
};

// Photo file name to its download state; a photo without an entry is not being downloaded.
class ImageDownloadingStates : public QObject {
    Q_OBJECT
public:
    using Map = QMap<QString, ImageDownloadingState>;
    const Map& value() const { return m_value; }
    void setValue(Map value) {
        m_value = std::move(value);
        Q_EMIT changed();
    }
    // Once per download that ended with photos missing.
    void reportMissing(QList<MissingPhoto> missing) { Q_EMIT photosMissing(std::move(missing)); }

Q_SIGNALS:
    void changed();
    void photosMissing(QList<backup::MissingPhoto> missing);

private:
    Map m_value;
};

// The backup files in the cloud, as the backup model drives them.
class CloudStorage {
public:
    using ItemsCallback = std::function<void(BackupItemList)>;
    virtual ~CloudStorage() = default;

    // Writes a new backup; `success`.
    virtual QCoro::Task<BackupProcessState> sendDataToCloud() = 0;
    // Reads a backup and hands its items to `onItems`; `success` or `errorFileNotFound`.
    virtual QCoro::Task<BackupProcessState> getDataFromCloud(BackupInfo info, ItemsCallback onItems) = 0;
    // Refreshes the cached list of backups, newest first by the time each records; `success`.
    virtual QCoro::Task<BackupProcessState> updateBackupInfoList() = 0;
    // Deletes every file of the container; `success` once all are gone.
    virtual QCoro::Task<BackupProcessState> deleteAllDataFromCloud() = 0;
    virtual QCoro::Task<void> stopAllOperations() = 0;
    // Resumes a photo download that did not finish.
    virtual QCoro::Task<void> registerListeners() = 0;
    virtual ImageDownloadingStates& imageDownloadingStatesValueNotifier() = 0;
};

} // namespace backup
