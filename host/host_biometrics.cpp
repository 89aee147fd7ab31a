#include "host_biometrics.h"

#include "fprint_biometrics.h"

#include <QCborArray>
#include <QDBusConnection>

#include <pwd.h>
#include <unistd.h>

namespace host {

namespace {

// fprintd keeps the fingers under the login name.
QString loginName() {
    if (const passwd* entry = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return {};
}

} // namespace

std::unique_ptr<HostBiometrics> HostBiometrics::forThisMachine(std::function<void(const QString&)> prompt) {
    // The system bus is reached only once the app asks: a start never waits on it.
    return std::make_unique<FprintBiometrics>([] { return QDBusConnection::systemBus(); }, loginName(),
                                              std::move(prompt));
}

platform::PlatformException HostBiometrics::notAvailable() {
    return platform::PlatformException(QStringLiteral("NotAvailable"),
                                       QStringLiteral("Biometric authentication is not available"));
}

std::unique_ptr<platform::MethodChannel> HostBiometrics::serve(platform::Messenger* hostEnd) {
    auto channel =
        std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/local_auth"), hostEnd);
    channel->setMethodCallHandler([this](platform::MethodCall call) -> QCoro::Task<QCborValue> {
        // A desktop supports the check exactly where it can run it: a switch that leads to
        // settings a desktop does not have would help nobody.
        if (call.method == QLatin1String("isDeviceSupported") || call.method == QLatin1String("canCheckBiometrics"))
            co_return co_await canAuthenticate();
        if (call.method == QLatin1String("getAvailableBiometrics")) {
            const bool offered = co_await canAuthenticate();
            co_return offered ? QCborArray{QStringLiteral("fingerprint")} : QCborArray();
        }
        // A desktop has no lock-and-password settings page to open.
        if (call.method == QLatin1String("openSecuritySettings"))
            co_return QCborValue(nullptr);
        if (call.method != QLatin1String("authenticate"))
            throw platform::MissingPluginException(call.method);
        co_return co_await authenticate(call.argument(QStringLiteral("localizedReason")).toString());
    });
    return channel;
}

} // namespace host
