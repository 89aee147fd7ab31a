#pragma once
#include <backup/logic/mail/device_info.h>

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <async/shown_failure.h>
#include <memory>
#include <stdexcept>

namespace backup {

// Composing the report failed; what() is "Sending email was failed".
class SendEmailError : public std::runtime_error {
public:
    SendEmailError();
};

// The same, when the mail composer has already told the user why (and where the mail is kept).
class ShownSendEmailError : public SendEmailError, public platform::ShownFailure {};

// Where the report's facts come from; the defaults read the running process and the system.
class DeviceInfoSource {
public:
    virtual ~DeviceInfoSource() = default;
    virtual QString appVersion() const;
    virtual QString buildNumber() const;
    // The device's model name and its machine identifier.
    virtual QString model() const;
    virtual QString machine() const;
    // The operating system and its version ("debian system 12").
    virtual QString systemVersion() const;
    virtual QString localeName() const;
    virtual QDateTime now() const;
};

// Collects the device details of a problem report while the error dialog is open.
class EmailBody {
public:
    explicit EmailBody(std::shared_ptr<DeviceInfoSource> source = std::make_shared<DeviceInfoSource>());
    // Fills the details step by step; also stores the app's version as "versionApp".
    QCoro::Task<void> fill();
    const DeviceInfo& deviceInfo() const { return m_info; }

private:
    std::shared_ptr<DeviceInfoSource> m_source;
    DeviceInfo m_info;
};

// "Penwick-<version> (Backup issue)"; the version is the stored "versionApp" ("" when missing).
QString backupReportSubject(const QString& version);
QString backupReportBody(const DeviceInfo& info, const QString& error);

// Hands a plain-text mail to the support address through the host's mail composer
// ("com.oakhollow.diary/mail"). Throws SendEmailError when it cannot be composed, as a
// ShownSendEmailError when the composer says it has shown the reason.
QCoro::Task<void> send(QString body, QString subject);

} // namespace backup
