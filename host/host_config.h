#pragma once
#include <QString>
#include <channels/method_channel.h>
#include <memory>

namespace platform {
class Messenger;
}

namespace host {

// The host's own settings, from "host.ini" in the data root:
//   [secureAccess]
//   pinRecoveryServer=https://recovery.example.com   (none by default: recovery then fails as offline)
//   biometrics=true                                    (whether the biometric stand-in is enabled)
//   biometricAnswer=ask                                (ask, pass, fail or cancel)
struct HostConfig {
    QString pinRecoveryServer;
    bool biometricsEnabled = true;
    QString biometricAnswer = QStringLiteral("ask");

    static HostConfig load(); // from the data root
    static HostConfig fromFile(const QString& path);
};

// Serves "com.oakhollow.diary/host_config": "getPinRecoveryServerAddress" answers the
// configured base address, or none.
std::unique_ptr<platform::MethodChannel> serveHostConfig(platform::Messenger* hostEnd,
                                                         const HostConfig& config);

} // namespace host
