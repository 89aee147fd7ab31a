#pragma once
#include "cloud_container.h"

#include <QThreadPool>
#include <QSet>
#include <atomic>
#include <chrono>
#include <mutex>

namespace platform::cloud {

// The desktop container: a folder, perhaps one that a sync client carries elsewhere.
// A file is published by writing it under a hidden name in its folder, flushing it to
// disk and renaming it; hidden files are never listed. The names of uploaded files reach the
// disk with the next written file (uploadFrom), which syncs their folders before it is
// published itself: an entries file is never on disk before the photos it names. A batch's
// files are flushed together, with one sync of each disk they are on, then renamed, then
// their folders synced. All file work runs off the calling thread.
class PLATFORM_CLOUD_EXPORT FolderContainer : public CloudContainer {
public:
    // A file in the root that marks the container signed out.
    static constexpr const char* signedOutMarker = ".signed-out";

    // `createRoot`: the folder is the app's own and is made when missing; a folder the
    // user named is never made (a missing one is an unmounted share or a typo).
    explicit FolderContainer(QString root, bool createRoot = false);
    ~FolderContainer() override;

    // The app's own folder: "cloud-container/<containerId>" under the data root, made when missing.
    static std::shared_ptr<FolderContainer> inDataRoot(const QString& containerId);

    const QString& root() const { return m_root; }

    QCoro::Task<QList<CloudFileEntry>> gather() override;
    TransferStreamPtr upload(const QString& localPath, const QString& relativePath) override;
    TransferStreamPtr uploadFrom(const QString& relativeFolder, FileProducer produce) override;
    TransferStreamPtr download(const QString& relativePath, const QString& localPath) override;
    QCoro::Task<QByteArray> read(QString relativePath) override;
    TransferBatchPtr startBatch() override;
    QCoro::Task<void> remove(QString relativePath) override;
    QString location() const override { return m_root; }

    // Unfinished copies are hidden files ".<name>.diary-<16 random hex digits>.part" beside their
    // target; one left by a copy that was killed is swept by the first copy of a later run into
    // its folder once it has not changed for this long (a copy under way writes to it all the
    // time). Nothing else in the container is ever swept.
    static constexpr std::chrono::minutes leftoverQuietTime{10};

    // Test hook: transfers started from now on fail with "E_NAT" once they have written
    // this many bytes (-1: never).
    void setFailAfterBytes(qint64 bytes) { m_failAfterBytes = bytes; }
    void setChunkSize(qint64 bytes) { m_chunkSize = bytes; }
    // Test hook: runs on the worker of a batch's commit once its files' bytes are on disk,
    // before the first is renamed.
    void setBeforeBatchRenames(std::function<void()> hook) { m_beforeBatchRenames = std::move(hook); }

    // The files a batch has written, waiting for its commit.
    struct BatchFiles;

private:
    friend class FolderBatch;
    TransferStreamPtr transfer(QString from, QString to, bool toContainer, QString relativePath,
                               std::shared_ptr<BatchFiles> batch = nullptr);
    void syncUploadedFolders();

    // Folders of the container holding uploaded files whose names are not yet on disk.
    std::mutex m_unsyncedMutex;
    QSet<QString> m_unsynced;

    QString m_root;
    bool m_createRoot;
    std::atomic<qint64> m_failAfterBytes{-1};
    std::atomic<qint64> m_chunkSize{256 * 1024};
    std::function<void()> m_beforeBatchRenames;
    QThreadPool m_pool;
};

} // namespace platform::cloud
