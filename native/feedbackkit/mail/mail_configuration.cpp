/*
 * Builds the standard feedback mail from the app's bundle information, the running application and
 * the device, and keeps an optional configuration assigned by the host. defaultConfiguration()
 * returns the host's one if present and otherwise builds the standard one afresh. The assigned
 * value is shared state behind a mutex and is handed out as a copy.
 */
#include "mail/mail_configuration.h"

#include "app/velmora_application.h"
#include "device/device_info.h"
#include "foundation/main_bundle.h"

#include <QLocale>
#include <mutex>
#include <optional>

namespace feedbackkit {

MailAttachment MailAttachment::binaryAttachment(const QByteArray& data, const QString& fileName) {
    return MailAttachment(data, QStringLiteral("application/octet-stream"), fileName);
}

MailAttachment MailAttachment::textAttachment(const QString& text, const QString& fileName) {
    return MailAttachment(text.toUtf8(), QStringLiteral("application/octet-stream"), fileName);
}

namespace {
// A value that is not a non-empty text counts as missing.
QString infoText(const char* key) {
    // A key stored as a number gives an empty text here, as a missing key does.
    const QVariant value = corekit::MainBundle::infoValue(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::mutex& defaultMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<MailConfiguration>& assignedDefault() {
    static std::optional<MailConfiguration> configuration;
    return configuration;
}
} // namespace

QString MailConfiguration::diagnosticLine(const QDateTime& now) {
    const auto current = corekit::VelmoraApplication::shared()->current();
    // Without a running application the edition is empty and the line ends in "[]"; the brackets
    // stay, so the fields keep their positions.
    const QString edition = current ? (current->isFree() ? QStringLiteral("FV") : QStringLiteral("PV")) : QString();
    // The pattern alone, in the current locale and time zone.
    const QString date = QLocale().toString(now, QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    // The leading line break leaves the first line of the standard body empty. Version 2.1 with
    // build 40 gives "[2.1, 40]" as the first field.
    return QStringLiteral("\nPLEASE DON'T REMOVE - [") + infoText("CFBundleShortVersionString") + QStringLiteral(", ") +
           infoText("CFBundleVersion") + QStringLiteral("][") + corekit::UIDevice::systemName() + QLatin1Char(' ') +
           corekit::UIDevice::systemVersion() + QStringLiteral("][") + corekit::UIDevice::getDeviceName() +
           QStringLiteral("][") + date + QStringLiteral("][") + QLocale().name() + QStringLiteral("][") + edition +
           QStringLiteral("]");
}

MailConfiguration MailConfiguration::standard(const QDateTime& now) {
    const auto current = corekit::VelmoraApplication::shared()->current();
    QStringList recipients;
    // Without a running application the mail has no recipient, and the user has to fill one in.
    if (current)
        recipients << current->supportEmail();
    QString name = infoText("CFBundleDisplayName");
    if (name.isEmpty())
        name = infoText("CFBundleName");
    // The name "App" and version 2.1 give "App-2.1"; the hyphen stays even when either part is
    // empty.
    const QString subject = name + QStringLiteral("-") + infoText("CFBundleShortVersionString");
    return MailConfiguration(recipients, subject, diagnosticLine(now));
}

MailConfiguration MailConfiguration::defaultConfiguration() {
    {
        // The inner block frees the lock before standard() runs, so the mutex is not held while
        // application and device are queried. The copy to return is made while it is still held.
        std::lock_guard lock(defaultMutex());
        if (assignedDefault())
            return *assignedDefault();
    }
    return standard();
}

void MailConfiguration::setDefaultConfiguration(std::optional<MailConfiguration> configuration) {
    std::lock_guard lock(defaultMutex());
    // Assigning none clears the slot, and defaultConfiguration() goes back to building the
    // standard mail.
    assignedDefault() = std::move(configuration);
}

} // namespace feedbackkit
