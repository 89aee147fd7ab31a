#pragma once
#include <QCoroTask>
#include <QString>
#include <channels/method_channel.h>
#include <functional>
#include <memory>

namespace platform {
class Messenger;
}

namespace host {

// The device's biometric check, behind "com.oakhollow.diary/local_auth" and the native
// interaction channel's "canAuthenticateWithBiometric". Only a check that the owner alone can
// pass may stand behind it: a desktop without one offers none.
class HostBiometrics {
public:
    virtual ~HostBiometrics() = default;

    // Whether the check can be used now. Never throws: not knowing is not offered.
    virtual QCoro::Task<bool> canAuthenticate() = 0;
    // Runs the check with `reason` shown: true when it passed, false when it did not; a
    // platform::PlatformException when it cannot be run or broke off.
    virtual QCoro::Task<bool> authenticate(QString reason) = 0;

    // The check this machine has: fprintd on the system bus, where it knows a finger of this
    // user. `prompt` shows the reason while the check waits for the finger.
    static std::unique_ptr<HostBiometrics> forThisMachine(std::function<void(const QString& reason)> prompt);

    // Serves the local-auth channel from this object, which must outlive the channel: every
    // question about the device follows canAuthenticate.
    std::unique_ptr<platform::MethodChannel> serve(platform::Messenger* hostEnd);

    // What "authenticate" throws when no check is offered.
    static platform::PlatformException notAvailable();
};

} // namespace host
