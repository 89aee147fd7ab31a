#pragma once
#include "icloud_api_base.h"

#include <memory>

namespace backup {

// A private temporary folder for whole files read from the cloud.
namespace ICloudHelper {
// An empty file of that name in "backup_diary" under the app's own temporary folder.
QString createTemporaryFile(const QString& name);
} // namespace ICloudHelper

// The plain calls on the cloud container.
class ICloudApi : public ICloudApiBase {
public:
    explicit ICloudApi(std::shared_ptr<platform::cloud::CloudContainer> container);

    QCoro::Task<QList<ICloudFile>> getFileList(std::optional<QString> name,
                                               std::optional<QString> parent) override;
    QCoro::Task<QByteArray> getFileBytes(ICloudFile file) override;
    QCoro::Task<QString> createFile(QString localFile, QString destination) override;
    QCoro::Task<qint64> createFileFrom(QString destinationFolder, platform::cloud::FileProducer produce) override;
    QCoro::Task<QString> downloadFile(ICloudFile file, QString localFile) override;
    QCoro::Task<void> deleteFile(QString relativePath) override;
    QString location() const override { return m_container->location(); }

private:
    std::shared_ptr<platform::cloud::CloudContainer> m_container;
};

} // namespace backup
