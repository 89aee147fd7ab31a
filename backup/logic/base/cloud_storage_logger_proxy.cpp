/*
 * The operations call their counterpart on the wrapped storage and pass its task on, without being
 * coroutines themselves. The inner task is made first, as an argument, and then goes to the
 * logger's `logAction` with the operation's name and, where the result is a state, the means to
 * turn that state into text. Listener registration and the photo states do not go through that
 * wrapping.
 */
#include "cloud_storage_logger_proxy.h"

#include <backup/dependencies/backup_operation_logger.h>

namespace backup {
namespace {
const QString stateType = QStringLiteral("BackupProcessState");

// Always holds a text: if `analyticsName` gives `success`, the log gets
// `BackupProcessState.success`.
std::optional<QString> stateText(const BackupProcessState& state) {
    return QStringLiteral("BackupProcessState.") + analyticsName(state);
}
} // namespace

CloudStorageLoggerProxy::CloudStorageLoggerProxy(std::shared_ptr<CloudStorage> inner,
                                                 std::unique_ptr<BackupOperationLogger> logger)
    : m_inner(std::move(inner))
    , m_logger(std::move(logger)) {}

CloudStorageLoggerProxy::~CloudStorageLoggerProxy() = default;

QCoro::Task<BackupProcessState> CloudStorageLoggerProxy::sendDataToCloud() {
    return m_logger->logAction<BackupProcessState>(
        m_inner->sendDataToCloud(), QStringLiteral("sendDataToCloud"), stateType, std::nullopt, stateText);
}

QCoro::Task<BackupProcessState> CloudStorageLoggerProxy::getDataFromCloud(BackupInfo info,
                                                                          ItemsCallback onItems) {
    // The text is taken from `info` before the inner call, which gets its own copy; the callback
    // is handed on and not logged.
    LogParameters parameters{{QStringLiteral("backupInfo"), info.toString()}};
    return m_logger->logAction<BackupProcessState>(m_inner->getDataFromCloud(info, std::move(onItems)),
                                                   QStringLiteral("getDataFromCloud"), stateType,
                                                   std::move(parameters), stateText);
}

QCoro::Task<BackupProcessState> CloudStorageLoggerProxy::updateBackupInfoList() {
    return m_logger->logAction<BackupProcessState>(m_inner->updateBackupInfoList(),
                                                   QStringLiteral("updateBackupInfoList"), stateType,
                                                   std::nullopt, stateText);
}

QCoro::Task<BackupProcessState> CloudStorageLoggerProxy::deleteAllDataFromCloud() {
    return m_logger->logAction<BackupProcessState>(m_inner->deleteAllDataFromCloud(),
                                                   QStringLiteral("deleteAllDataFromCloud"), stateType,
                                                   std::nullopt, stateText);
}

QCoro::Task<void> CloudStorageLoggerProxy::stopAllOperations() {
    return m_logger->logAction(m_inner->stopAllOperations(), QStringLiteral("stopAllOperations"));
}

// Only the call is logged, before it is made: the inner task is returned as it is, so its end or
// failure does not reach this logger.
QCoro::Task<void> CloudStorageLoggerProxy::registerListeners() {
    m_logger->log(QStringLiteral("registerListeners"));
    return m_inner->registerListeners();
}

// The inner storage's own object, so whoever connects to it here gets the signals the inner
// storage causes.
ImageDownloadingStates& CloudStorageLoggerProxy::imageDownloadingStatesValueNotifier() {
    return m_inner->imageDownloadingStatesValueNotifier();
}

} // namespace backup
