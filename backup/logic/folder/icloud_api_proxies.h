#pragma once
#include "icloud_api_base.h"

#include <async/errors.h>
#include <chrono>
#include <functional>
#include <memory>

namespace backup {

class BackupOperationLogger;
class InterruptionController;

class TimeoutException : public platform::Exception {
public:
    explicit TimeoutException(std::chrono::milliseconds limit);
};

// Holds the inner object; each proxy adds one concern around every call.
class ICloudApiProxyBase : public ICloudApiBase {
public:
    explicit ICloudApiProxyBase(std::shared_ptr<ICloudApiBase> inner)
        : m_inner(std::move(inner)) {}
    ICloudApiBase& inner() const { return *m_inner; }
    QString location() const override { return m_inner->location(); }
    platform::cloud::TransferBatchPtr startBatch() override { return m_inner->startBatch(); }

protected:
    std::shared_ptr<ICloudApiBase> m_inner;
};

// A pending stop request fails the call before it starts.
class ICloudApiInterruptionProxy : public ICloudApiProxyBase {
public:
    ICloudApiInterruptionProxy(std::shared_ptr<ICloudApiBase> inner,
                               std::shared_ptr<InterruptionController> controller);

    QCoro::Task<QList<ICloudFile>> getFileList(std::optional<QString> name,
                                               std::optional<QString> parent) override;
    QCoro::Task<QByteArray> getFileBytes(ICloudFile file) override;
    QCoro::Task<QString> createFile(QString localFile, QString destination,
                                    platform::cloud::TransferBatchPtr batch = nullptr) override;
    QCoro::Task<qint64> createFileFrom(QString destinationFolder, platform::cloud::FileProducer produce) override;
    QCoro::Task<QString> downloadFile(ICloudFile file, QString localFile,
                                      platform::cloud::TransferBatchPtr batch = nullptr) override;
    QCoro::Task<void> commitBatch(platform::cloud::TransferBatchPtr batch) override;
    QCoro::Task<void> deleteFile(QString relativePath) override;

private:
    std::shared_ptr<InterruptionController> m_controller;
};

struct ICloudTimeLimits {
    std::chrono::milliseconds action{8000};    // listing and deleting
    std::chrono::milliseconds transfer{30000}; // reading, uploading and downloading a file
};

// Transfers get 30 s, listing and deleting 8 s; a late inner call is left to finish unobserved.
class ICloudApiTimeoutProxy : public ICloudApiProxyBase {
public:
    using Limits = ICloudTimeLimits;
    explicit ICloudApiTimeoutProxy(std::shared_ptr<ICloudApiBase> inner, Limits limits = {});
    const Limits& limits() const { return m_limits; }

    QCoro::Task<QList<ICloudFile>> getFileList(std::optional<QString> name,
                                               std::optional<QString> parent) override;
    QCoro::Task<QByteArray> getFileBytes(ICloudFile file) override;
    QCoro::Task<QString> createFile(QString localFile, QString destination,
                                    platform::cloud::TransferBatchPtr batch = nullptr) override;
    QCoro::Task<qint64> createFileFrom(QString destinationFolder, platform::cloud::FileProducer produce) override;
    QCoro::Task<QString> downloadFile(ICloudFile file, QString localFile,
                                      platform::cloud::TransferBatchPtr batch = nullptr) override;
    QCoro::Task<void> commitBatch(platform::cloud::TransferBatchPtr batch) override;
    QCoro::Task<void> deleteFile(QString relativePath) override;

private:
    Limits m_limits;
};

// Every call goes to the operation log with its time, parameters and result.
class ICloudApiLoggingProxy : public ICloudApiProxyBase {
public:
    ICloudApiLoggingProxy(std::shared_ptr<ICloudApiBase> inner,
                          std::unique_ptr<BackupOperationLogger> logger);
    ~ICloudApiLoggingProxy() override;

    QCoro::Task<QList<ICloudFile>> getFileList(std::optional<QString> name,
                                               std::optional<QString> parent) override;
    QCoro::Task<QByteArray> getFileBytes(ICloudFile file) override;
    QCoro::Task<QString> createFile(QString localFile, QString destination,
                                    platform::cloud::TransferBatchPtr batch = nullptr) override;
    QCoro::Task<qint64> createFileFrom(QString destinationFolder, platform::cloud::FileProducer produce) override;
    QCoro::Task<QString> downloadFile(ICloudFile file, QString localFile,
                                      platform::cloud::TransferBatchPtr batch = nullptr) override;
    QCoro::Task<void> commitBatch(platform::cloud::TransferBatchPtr batch) override;
    QCoro::Task<void> deleteFile(QString relativePath) override;

private:
    std::unique_ptr<BackupOperationLogger> m_logger;
};

// Writes one line for a platform error and passes the same error on.
class ICloudErrorHandlerProxy : public ICloudApiProxyBase {
public:
    ICloudErrorHandlerProxy(std::shared_ptr<ICloudApiBase> inner,
                            std::unique_ptr<BackupOperationLogger> logger);
    ~ICloudErrorHandlerProxy() override;

    QCoro::Task<QList<ICloudFile>> getFileList(std::optional<QString> name,
                                               std::optional<QString> parent) override;
    QCoro::Task<QByteArray> getFileBytes(ICloudFile file) override;
    QCoro::Task<QString> createFile(QString localFile, QString destination,
                                    platform::cloud::TransferBatchPtr batch = nullptr) override;
    QCoro::Task<qint64> createFileFrom(QString destinationFolder, platform::cloud::FileProducer produce) override;
    QCoro::Task<QString> downloadFile(ICloudFile file, QString localFile,
                                      platform::cloud::TransferBatchPtr batch = nullptr) override;
    QCoro::Task<void> commitBatch(platform::cloud::TransferBatchPtr batch) override;
    QCoro::Task<void> deleteFile(QString relativePath) override;

    // The line written for a platform error of this code.
    static QString lineFor(const QString& code, const QString& message, const QString& details);
    // The line written after it: the error's own message and details, and the container's folder.
    static QString causeLine(const QString& message, const QString& details, const QString& folder);

private:
    void onError(const std::exception_ptr& error);
    std::unique_ptr<BackupOperationLogger> m_logger;
};

// Stacks the proxies over `plain`: a call passes the interruption, time-out, logging and
// error-handler proxies in this order before it reaches `plain`.
std::shared_ptr<ICloudApiBase>
buildICloudApiChain(std::shared_ptr<ICloudApiBase> plain, std::shared_ptr<InterruptionController> controller,
                    std::function<std::unique_ptr<BackupOperationLogger>(const QString&)> createLogger,
                    ICloudTimeLimits limits = {});

} // namespace backup
