/*
 * Carries out the engine's file calls directly on the cloud container. Listing gathers the whole
 * container and filters it here, while transfers start a stream, from the batch if there is one,
 * and wait for its end. Uploading from a producer also carries the producer's own exception around
 * the container to the caller.
 */
#include "icloud_api.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <async/errors.h>
#include <channels/method_codec.h>
#include <paths/app_paths.h>

namespace backup {

QString ICloudFilename::name(const QString& relativePath) {
    // "backup_diary/notes/x" gives "x"; a path without a slash is returned whole.
    return relativePath.section(u'/', -1);
}

QString ICloudFilename::name(const ICloudFile& file) {
    return name(file.relativePath);
}

QString ICloudFilename::dirname(const ICloudFile& file) {
    const qsizetype slash = file.relativePath.lastIndexOf(u'/');
    // "backup_diary/notes/x" gives "backup_diary/notes", and "x" gives an empty string, so a
    // `parent` of "" selects the files at the top.
    return slash < 0 ? QString() : file.relativePath.left(slash);
}

QString describe(const ICloudFile& file) {
    return QStringLiteral("ICloudFile(%1, %2)")
        .arg(file.relativePath, file.creationDate.toString(Qt::ISODateWithMs));
}

ICloudApi::ICloudApi(std::shared_ptr<platform::cloud::CloudContainer> container)
    : m_container(std::move(container)) {}

QCoro::Task<QList<ICloudFile>> ICloudApi::getFileList(std::optional<QString> name,
                                                      std::optional<QString> parent) {
    // Each call gathers all files again; nothing is cached between calls.
    QList<ICloudFile> all = co_await m_container->gather();
    QList<ICloudFile> kept;
    for (auto& file : all) {
        if (name && ICloudFilename::name(file) != *name)
            continue;
        if (parent && ICloudFilename::dirname(file) != *parent)
            continue;
        kept.push_back(std::move(file));
    }
    // Files with equal dates keep the order in which the container gave them.
    std::stable_sort(kept.begin(), kept.end(), [](const ICloudFile& a, const ICloudFile& b) {
        return a.creationDate > b.creationDate;
    });
    co_return kept;
}

QCoro::Task<QByteArray> ICloudApi::getFileBytes(ICloudFile file) {
    return m_container->read(std::move(file.relativePath));
}

QCoro::Task<QString> ICloudApi::createFile(QString localFile, QString destination,
                                           platform::cloud::TransferBatchPtr batch) {
    // Waiting for the stream's end covers the transfer alone; with a batch, the file still needs
    // commitBatch.
    const auto stream = batch ? batch->upload(localFile, destination) : m_container->upload(localFile, destination);
    co_await stream->untilEnd();
    co_return localFile;
}

QCoro::Task<qint64> ICloudApi::createFileFrom(QString destinationFolder,
                                              platform::cloud::FileProducer produce) {
    // The producer's own failure (not the container's) reaches the caller as it was thrown.
    struct Outcome {
        std::exception_ptr fault;
        qint64 length = 0;
    };
    // Shared by the producer and this coroutine, so it stays valid for whichever of them ends
    // last.
    auto outcome = std::make_shared<Outcome>();
    const auto stream = m_container->uploadFrom(
        destinationFolder, [produce = std::move(produce), outcome](platform::cloud::FileSink& sink) {
            try {
                QString name = produce(sink);
                outcome->length = sink.written();
                return name;
            } catch (const platform::PlatformException&) {
                // A platform error is not recorded: the caller gets it as the stream reports it.
                throw;
            } catch (...) {
                // Kept for the caller, and still thrown on so that the container sees the
                // production fail instead of receiving a name.
                outcome->fault = std::current_exception();
                throw;
            }
        });
    try {
        co_await stream->untilEnd();
    } catch (...) {
        // A recorded fault wins over the stream's error, which keeps the producer's exception type
        // for the caller's handlers.
        if (outcome->fault)
            std::rethrow_exception(outcome->fault);
        throw;
    }
    co_return outcome->length;
}

QCoro::Task<QString> ICloudApi::downloadFile(ICloudFile file, QString localFile,
                                             platform::cloud::TransferBatchPtr batch) {
    const auto stream =
        batch ? batch->download(file.relativePath, localFile) : m_container->download(file.relativePath, localFile);
    co_await stream->untilEnd();
    co_return localFile;
}

QCoro::Task<void> ICloudApi::commitBatch(platform::cloud::TransferBatchPtr batch) {
    co_await batch->commit();
}

QCoro::Task<void> ICloudApi::deleteFile(QString relativePath) {
    return m_container->remove(std::move(relativePath));
}

} // namespace backup
