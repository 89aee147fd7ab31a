/*
 * Serves the error dialog's two buttons: Retry logs the event and runs the stored callback, and
 * Report mails the error text with the device details gathered since construction.
 */
#include "backup_error_dialog_state.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/base/backup_preferences.h>

#include <async/spawn.h>

namespace backup {

BackupErrorDialogState::BackupErrorDialogState(QString errorText, std::function<void()> retry,
                                               std::shared_ptr<DeviceInfoSource> source, QObject* parent)
    : QObject(parent), m_errorText(std::move(errorText)), m_retry(std::move(retry)), m_emailBody(std::move(source)) {
    // Not awaited, so a quick report uses whatever deviceInfo() returns at that moment.
    platform::spawn(m_emailBody.fill());
}

void BackupErrorDialogState::retry() {
    BackupDependencies::get().analytics().backupProcessingErrorRetry();
    if (m_retry)
        m_retry();
}

void BackupErrorDialogState::report() {
    platform::spawn(sendReport());
}

QCoro::Task<void> BackupErrorDialogState::sendReport() {
    BackupDependencies::get().analytics().backupProcessingErrorReport();
    const QString version = preferences::getString(QStringLiteral("versionApp"));
    // The dialog can be dismissed while the mail is being composed. Closing the top dialog then
    // would take away a different one.
    QPointer<BackupErrorDialogState> self(this);
    co_await send(backupReportBody(m_emailBody.deviceInfo(), m_errorText), backupReportSubject(version));
    if (self)
        BackupDependencies::get().widgets().closeTopDialog({});
}

} // namespace backup

#include "moc_backup_error_dialog_state.cpp"
