/*
 * Asks the host over a method channel to confirm who the user is, and turns its reply into a bool.
 * startBiometricAuthenticate supplies the localized texts and answers false when the call fails
 * with a PlatformException.
 */
#include "biometric_authentication.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/string_utils.h"
#include "service/analytics_service.h"

#include <QCborMap>
#include <async/spawn.h>
#include <channels/method_channel.h>

namespace diary {

QCoro::Task<bool> BiometricAuthentication::authenticate(QString localizedReason, QString signInTitle,
                                                        QString biometricHint) {
    static platform::MethodChannel channel(QString::fromLatin1(channelName));
    QCborMap arguments;
    arguments.insert(QStringLiteral("localizedReason"), localizedReason);
    arguments.insert(QStringLiteral("signInTitle"), signInTitle);
    arguments.insert(QStringLiteral("biometricHint"), biometricHint);
    // Not limited to biometrics: the platform may offer its own fallback.
    arguments.insert(QStringLiteral("biometricOnly"), false);
    const QCborValue reply = co_await channel.invokeMethod(QStringLiteral("authenticate"), arguments);
    co_return platform::requireBool(reply, QStringLiteral("authenticate"));
}

QCoro::Task<bool> startBiometricAuthenticate() {
    const auto texts = AppLocalizations::externalStrings();
    const QString title = texts->biometricLoginTitle();
    const QString subtitle = StringUtils::format(texts->biometricLoginSubtitle(), {texts->appName()});
    try {
        // Awaited inside the try, so a failure that arrives with the host's reply is caught below.
        // The reason is title and subtitle joined by one space; both also go separately.
        co_return co_await BiometricAuthentication::authenticate(title + QLatin1Char(' ') + subtitle, title,
                                                                 subtitle);
    } catch (const platform::PlatformException& error) {
        // An empty message, or one containing "canceled" in exactly that case, is not logged. The
        // answer is false either way, and spawning the report keeps it from delaying that answer.
        if (!error.message.isEmpty() && !error.message.contains(QLatin1String("canceled")))
            platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
    }
    co_return false;
}

} // namespace diary
