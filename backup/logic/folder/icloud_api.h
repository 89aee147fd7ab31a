/*
 * Declares the innermost implementation of the file calls, the one that talks to the container
 * itself. It adds no time limit, logging or stop check; those come from proxies wrapped around it.
 */
#pragma once
#include "icloud_api_base.h"

#include <memory>

namespace backup {

// The plain calls on the cloud container.
class ICloudApi : public ICloudApiBase {
public:
    explicit ICloudApi(std::shared_ptr<platform::cloud::CloudContainer> container);

    QCoro::Task<QList<ICloudFile>> getFileList(std::optional<QString> name,
                                               std::optional<QString> parent) override;
    QCoro::Task<QByteArray> getFileBytes(ICloudFile file) override;
    // A null batch uploads through the container directly; otherwise the file waits for the
    // batch's commit.
    QCoro::Task<QString> createFile(QString localFile, QString destination,
                                    platform::cloud::TransferBatchPtr batch = nullptr) override;
    QCoro::Task<qint64> createFileFrom(QString destinationFolder, platform::cloud::FileProducer produce) override;
    QCoro::Task<QString> downloadFile(ICloudFile file, QString localFile,
                                      platform::cloud::TransferBatchPtr batch = nullptr) override;
    // The batch must come from the same container that the transfers and the commit are meant for.
    platform::cloud::TransferBatchPtr startBatch() override { return m_container->startBatch(); }
    QCoro::Task<void> commitBatch(platform::cloud::TransferBatchPtr batch) override;
    QCoro::Task<void> deleteFile(QString relativePath) override;
    QString location() const override { return m_container->location(); }

private:
    std::shared_ptr<platform::cloud::CloudContainer> m_container;
};

} // namespace backup
