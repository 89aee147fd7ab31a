/*
 * Gathers the facts of a problem report, formats its subject and body, and hands the mail to the
 * host over a method channel. EmailBody::fill reads a DeviceInfoSource into a DeviceInfo, whose
 * text then heads the body. The version is also stored in the preferences for the subject line.
 * Failures of the channel call leave send as SendEmailError or its subclass.
 */
#include "backup_mail.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/base/backup_preferences.h>

#include <QCborArray>
#include <QCborMap>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSysInfo>
#include <channels/method_channel.h>
#include <channels/method_codec.h>
#include <time/clock.h>

namespace backup {

namespace {
const QString versionKey = QStringLiteral("versionApp");
} // namespace

SendEmailError::SendEmailError()
    : std::runtime_error("Sending email was failed") {}

QString DeviceInfoSource::appVersion() const {
    return QCoreApplication::applicationVersion();
}

QString DeviceInfoSource::buildNumber() const {
    // The desktop build has no separate build counter: the version's last number stands for it.
    const QString version = appVersion();
    // Section -1 is the text after the last dot: "2.4.17" gives "17", and a version without dots
    // comes back whole.
    return version.section(u'.', -1);
}

QString DeviceInfoSource::model() const {
    // The firmware's product name when the system shows it; never the host name (personal).
    QFile product(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (product.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromUtf8(product.readAll()).trimmed();
        // A file that cannot be opened or holds only white space falls through to the kernel type.
        if (!name.isEmpty())
            return name;
    }
    return QSysInfo::kernelType();
}

QString DeviceInfoSource::machine() const {
    return QSysInfo::currentCpuArchitecture();
}

QString DeviceInfoSource::systemVersion() const {
    return QSysInfo::productType() + QStringLiteral(" system ") + QSysInfo::productVersion();
}

QString DeviceInfoSource::localeName() const {
    return QLocale::system().name();
}

QDateTime DeviceInfoSource::now() const {
    return platform::Clock::current()->now();
}

EmailBody::EmailBody(std::shared_ptr<DeviceInfoSource> source)
    : m_source(std::move(source)) {}

QCoro::Task<void> EmailBody::fill() {
    const QString version = m_source->appVersion();
    m_info.versionApp = version;
    m_info.buildNumber = m_source->buildNumber();
    // The coroutine may suspend here; during a first fill deviceInfo() then shows only the version
    // and build number.
    co_await preferences::setString(versionKey, version);
    m_info.model = m_source->model();
    m_info.device = m_source->machine();
    m_info.systemVersion = m_source->systemVersion();
    m_info.locale = m_source->localeName();
    const QDateTime now = m_source->now();
    // The locale's hour-minute-second pattern: its long time form without the zone.
    const QLocale locale(m_info.locale);
    QString pattern = locale.timeFormat(QLocale::LongFormat);
    // A pattern such as "HH:mm:ss t" becomes "HH:mm:ss " here, and trimmed() below drops the space
    // left behind.
    pattern.remove(u't');
    // The date is month first in every locale; only the time follows the locale.
    m_info.dateTime = now.toString(QStringLiteral("MM.dd.yyyy")) + u' ' + locale.toString(now.time(), pattern.trimmed());
}

QString backupReportSubject(const QString& version) {
    return QStringLiteral("Penwick") + u'-' + version + u' ' + QStringLiteral("(Backup issue)");
}

QString backupReportBody(const DeviceInfo& info, const QString& error) {
    return info.toString() + QStringLiteral("\n\n") + error;
}

QCoro::Task<void> send(QString body, QString subject) {
    QCborMap arguments;
    // No recipient: the host addresses its configured support address, with no copies.
    arguments.insert(QStringLiteral("subject"), subject);
    arguments.insert(QStringLiteral("body"), body);
    arguments.insert(QStringLiteral("attachments"), QCborArray());
    bool composed = false;
    bool shown = false;
    try {
        const platform::MethodChannel channel(QStringLiteral("com.oakhollow.diary/mail"));
        co_await channel.invokeMethod(QStringLiteral("compose"), QCborValue(arguments));
        composed = true;
    } catch (const platform::PlatformException& e) {
        // Details that are no map, or lack the key, read as false and end in the plain
        // SendEmailError.
        shown = e.details.toMap().value(QStringLiteral("shown")).toBool();
    } catch (const std::exception&) {
    }
    // Tested first because `composed` is false in this case too; in the other order the plain
    // error would win.
    if (shown)
        throw ShownSendEmailError();
    if (!composed)
        throw SendEmailError();
}

} // namespace backup
