/*
 * Asks the host about biometrics over one method channel. The queries go through a helper that
 * turns a failed call into an undefined value, which each then reads as false or as an empty list.
 * The check itself calls the channel directly, so its errors reach the caller, and the prompt
 * wrapper at the end turns platform errors into a plain false.
 */
#include "biometric_authentication.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/string_utils.h"
#include "service/analytics_service.h"

#include <QCborArray>
#include <QCborMap>
#include <async/spawn.h>
#include <channels/method_channel.h>

namespace diary {

namespace {

platform::MethodChannel& localAuthChannel() {
    // Built on the first call and shared by all later ones.
    static platform::MethodChannel channel(QString::fromLatin1(BiometricAuthentication::channelName));
    return channel;
}

// The host's answer, or none when the call failed (reported unless the host lacks the method).
QCoro::Task<QCborValue> askDevice(QString method) {
    try {
        co_return co_await localAuthChannel().invokeMethod(method);
    } catch (const platform::MissingPluginException&) {
    } catch (...) {
        // A catch handler cannot contain co_await, so the report is spawned on its own and the
        // answer does not wait for it.
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    // Reached after either catch. An undefined value is neither a bool nor an array, so the
    // conversions in the callers fall back to their defaults.
    co_return QCborValue();
}

} // namespace

QCoro::Task<bool> BiometricAuthentication::canCheckBiometrics() {
    co_return (co_await askDevice(QStringLiteral("canCheckBiometrics"))).toBool(false);
}

QCoro::Task<bool> BiometricAuthentication::isDeviceSupported() {
    co_return (co_await askDevice(QStringLiteral("isDeviceSupported"))).toBool(false);
}

QCoro::Task<QStringList> BiometricAuthentication::getAvailableBiometrics() {
    QStringList kinds;
    const QCborValue reply = co_await askDevice(QStringLiteral("getAvailableBiometrics"));
    // A reply that is not an array gives no turns of the loop; an element that is not a string is
    // added as an empty one.
    for (const QCborValue& kind : reply.toArray())
        kinds << kind.toString();
    co_return kinds;
}

QCoro::Task<void> BiometricAuthentication::openSecuritySettings() {
    co_await askDevice(QStringLiteral("openSecuritySettings"));
}

QCoro::Task<bool> BiometricAuthentication::authenticate(QString localizedReason, QString signInTitle,
                                                        QString biometricHint) {
    auto& channel = localAuthChannel();
    QCborMap arguments;
    arguments.insert(QStringLiteral("localizedReason"), localizedReason);
    arguments.insert(QStringLiteral("signInTitle"), signInTitle);
    arguments.insert(QStringLiteral("biometricHint"), biometricHint);
    // Not limited to biometrics: the platform may offer its own fallback.
    arguments.insert(QStringLiteral("biometricOnly"), false);
    // Not sent through askDevice, which would swallow the PlatformException that
    // startBiometricAuthenticate tells cancels by.
    const QCborValue reply = co_await channel.invokeMethod(QStringLiteral("authenticate"), arguments);
    co_return platform::requireBool(reply, QStringLiteral("authenticate"));
}

QCoro::Task<bool> startBiometricAuthenticate() {
    const auto texts = AppLocalizations::externalStrings();
    const QString title = texts->biometricLoginTitle();
    const QString subtitle = StringUtils::format(texts->biometricLoginSubtitle(), {texts->appName()});
    try {
        // The reason joins both texts with a space, while the title and the hint also go
        // separately.
        co_return co_await BiometricAuthentication::authenticate(title + QLatin1Char(' ') + subtitle, title,
                                                                 subtitle);
    } catch (const platform::PlatformException& error) {
        // An error with an empty message is left unreported too, just as a cancel is.
        if (!error.message.isEmpty() && !error.message.contains(QLatin1String("canceled")))
            platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    co_return false;
}

} // namespace diary
