#pragma once
#include "cloud_export.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <async/completer.h>
#include <functional>
#include <memory>

namespace platform {
class PlatformException;
}

namespace platform::cloud {

// The error codes of the container.
inline constexpr const char* containerUnavailable = "E_CTR"; // missing or unreadable root, signed out
inline constexpr const char* fileNotFound = "E_FNF";
inline constexpr const char* nativeError = "E_NAT"; // any other failure; details hold the system's message

struct CloudFileEntry {
    QString relativePath; // "/"-separated, inside the container
    QDateTime creationDate; // when the file was made, as kept across a sync
    qint64 size = 0;
};

// The progress of one transfer. It ends once, with `finished` or `failed`; signals arrive
// queued on the thread that started the transfer.
class PLATFORM_CLOUD_EXPORT TransferStream : public QObject {
    Q_OBJECT
public:
    TransferStream();
    ~TransferStream() override;

    bool isEnded() const { return m_ended; }
    // Completes when the stream ends; throws its PlatformException when it failed.
    QCoro::Task<void> untilEnd();

    // For producers, on the stream's thread.
    void reportProgress(qint64 done, qint64 total);
    void finish();
    void fail(const QString& code, const QString& message, const QString& details = {});

Q_SIGNALS:
    void progress(qint64 done, qint64 total);
    void finished();
    void failed(const QString& code, const QString& message, const QString& details);

private:
    bool m_ended = false;
    Completer<Done> m_end;
};

// Deleted on its own thread whoever drops the last reference.
using TransferStreamPtr = std::shared_ptr<TransferStream>;
PLATFORM_CLOUD_EXPORT TransferStreamPtr makeTransferStream();

// Takes the bytes of a file as its producer writes them, on the transfer's worker thread.
class PLATFORM_CLOUD_EXPORT FileSink {
public:
    virtual ~FileSink();
    // Throws PlatformException when the bytes cannot be written.
    virtual void write(const char* data, qint64 size) = 0;
    virtual qint64 written() const = 0;
};

// Writes a whole file into the sink and returns its base name, which may depend on what was
// written. Runs on a worker thread; what it throws fails the transfer.
using FileProducer = std::function<QString(FileSink&)>;

// Transfers whose files are published together: each is written whole under a hidden name,
// and `commit` gives every finished one its name, bytes and name on disk, for one flush of
// the disk instead of one per file. A file is not seen under its name before its commit; one
// not committed when the batch goes is removed. A batch does not outlive its container.
class PLATFORM_CLOUD_EXPORT TransferBatch {
public:
    virtual ~TransferBatch();
    virtual TransferStreamPtr upload(const QString& localPath, const QString& relativePath) = 0;
    virtual TransferStreamPtr download(const QString& relativePath, const QString& localPath) = 0;
    // Publishes the transfers that finished since the last commit; the batch goes on after it.
    virtual QCoro::Task<void> commit() = 0;
};

using TransferBatchPtr = std::shared_ptr<TransferBatch>;

// The user's cloud document container of the app. Failures are PlatformExceptions
// with the codes above (for transfers: on the stream).
class PLATFORM_CLOUD_EXPORT CloudContainer {
public:
    virtual ~CloudContainer();
    // Every complete file of the container.
    virtual QCoro::Task<QList<CloudFileEntry>> gather() = 0;
    virtual TransferStreamPtr upload(const QString& localPath, const QString& relativePath) = 0;
    // Uploads the file `produce` writes into the folder `relativeFolder`, under the name it
    // returns; no file of that name is seen before it is whole.
    virtual TransferStreamPtr uploadFrom(const QString& relativeFolder, FileProducer produce) = 0;
    // The local file appears only when complete, its bytes on disk; the name itself is on disk
    // once its folder is synced (syncFolder), which the caller does after its last download.
    virtual TransferStreamPtr download(const QString& relativePath, const QString& localPath) = 0;
    // The bytes of a file, read straight from the container.
    virtual QCoro::Task<QByteArray> read(QString relativePath) = 0;
    // Uploads and downloads published together (TransferBatch).
    virtual TransferBatchPtr startBatch() = 0;
    virtual QCoro::Task<void> remove(QString relativePath) = 0;
    // Where the container is, for the user to look (a folder); empty when it has no such place.
    virtual QString location() const { return {}; }
};

// A relative path without "..", ".", empty segments, a leading "/" or NUL.
PLATFORM_CLOUD_EXPORT bool isValidRelativePath(const QString& path);

// The details of a "E_NAT" failure for a write that found its disk full.
PLATFORM_CLOUD_EXPORT QString noSpaceDetails();
// Whether `error` is a write's failure for a full disk (or a used-up quota).
PLATFORM_CLOUD_EXPORT bool isNoSpaceError(const PlatformException& error);

} // namespace platform::cloud
