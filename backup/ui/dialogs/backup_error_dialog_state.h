#pragma once
#include <backup/logic/mail/backup_mail.h>

#include <QObject>
#include <QPointer>
#include <functional>

namespace backup {

// The state of the backup error dialog: the error to report and what Retry runs. The device
// details start filling as soon as it is made.
class BackupErrorDialogState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString errorText READ errorText CONSTANT)
public:
    BackupErrorDialogState(QString errorText, std::function<void()> retry,
                           std::shared_ptr<DeviceInfoSource> source = std::make_shared<DeviceInfoSource>(),
                           QObject* parent = nullptr);

    const QString& errorText() const { return m_errorText; }
    const EmailBody& emailBody() const { return m_emailBody; }

    Q_INVOKABLE void retry();
    // Sends the report and then closes the dialog; a failure to compose leaves it open.
    Q_INVOKABLE void report();
    QCoro::Task<void> sendReport();

private:
    QString m_errorText;
    std::function<void()> m_retry;
    EmailBody m_emailBody;
};

} // namespace backup
