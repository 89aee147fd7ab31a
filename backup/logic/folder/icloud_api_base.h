#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <cloud/cloud_container.h>
#include <optional>

namespace backup {

// A file of the cloud container.
using ICloudFile = platform::cloud::CloudFileEntry;

namespace ICloudFilename {
// The base name of the relative path.
QString name(const ICloudFile& file);
QString name(const QString& relativePath);
// The directory part ("" at the top).
QString dirname(const ICloudFile& file);
} // namespace ICloudFilename

// The text of a file in log lines.
QString describe(const ICloudFile& file);

// All file traffic of the engine with the cloud container.
class ICloudApiBase {
public:
    virtual ~ICloudApiBase() = default;
    // The files whose base name is `name` and folder `parent` (each when given), newest first.
    virtual QCoro::Task<QList<ICloudFile>> getFileList(std::optional<QString> name,
                                                       std::optional<QString> parent) = 0;
    virtual QCoro::Task<QByteArray> getFileBytes(ICloudFile file) = 0;
    // Uploads the local file to `destination`; completes with the local file. With a batch
    // (startBatch), the file is published by the batch's commit (commitBatch).
    virtual QCoro::Task<QString> createFile(QString localFile, QString destination,
                                            platform::cloud::TransferBatchPtr batch = nullptr) = 0;
    // Uploads the file that `produce` writes, on a worker thread, into the folder
    // `destinationFolder` under the name it returns; completes with the file's length.
    virtual QCoro::Task<qint64> createFileFrom(QString destinationFolder, platform::cloud::FileProducer produce) = 0;
    // Completes with the local file; with a batch, published by its commit.
    virtual QCoro::Task<QString> downloadFile(ICloudFile file, QString localFile,
                                              platform::cloud::TransferBatchPtr batch = nullptr) = 0;
    // Transfers published together: one flush for all of their files.
    virtual platform::cloud::TransferBatchPtr startBatch() = 0;
    // Publishes the batch's finished transfers.
    virtual QCoro::Task<void> commitBatch(platform::cloud::TransferBatchPtr batch) = 0;
    virtual QCoro::Task<void> deleteFile(QString relativePath) = 0;
    // Where the container is (a folder), for log lines; empty when unknown.
    virtual QString location() const { return {}; }
};

} // namespace backup
