#include "host_config.h"

#include <QDir>
#include <QSettings>
#include <paths/app_paths.h>

namespace host {

HostConfig HostConfig::load() {
    return fromFile(QDir(platform::AppPaths::root()).filePath(QStringLiteral("host.ini")));
}

HostConfig HostConfig::fromFile(const QString& path) {
    HostConfig config;
    const QSettings settings(path, QSettings::IniFormat);
    config.pinRecoveryServer =
        settings.value(QStringLiteral("secureAccess/pinRecoveryServer")).toString().trimmed();
    config.biometricsEnabled = settings.value(QStringLiteral("secureAccess/biometrics"), true).toBool();
    config.biometricAnswer =
        settings.value(QStringLiteral("secureAccess/biometricAnswer"), QStringLiteral("ask"))
            .toString()
            .trimmed()
            .toLower();
    return config;
}

std::unique_ptr<platform::MethodChannel> serveHostConfig(platform::Messenger* hostEnd,
                                                         const HostConfig& config) {
    auto channel =
        std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/host_config"), hostEnd);
    const QString server = config.pinRecoveryServer;
    channel->setSyncMethodCallHandler([server](const platform::MethodCall& call) -> QCborValue {
        if (call.method == QLatin1String("getPinRecoveryServerAddress"))
            return server.isEmpty() ? QCborValue(nullptr) : QCborValue(server);
        throw platform::MissingPluginException(call.method);
    });
    return channel;
}

} // namespace host
