#pragma once
#include "host_config.h"

#include <QCoroTask>
#include <QString>
#include <channels/method_channel.h>
#include <functional>
#include <memory>

namespace platform {
class Messenger;
}

namespace host {

// Stands in for the device's biometric check on "com.oakhollow.diary/local_auth": a dialog
// the user answers (pass, fail, cancel), or a fixed answer from the configuration.
class HostBiometrics {
public:
    enum class Answer { Pass, Fail, Cancel };
    using Asker = std::function<QCoro::Task<Answer>(QString reason)>;

    HostBiometrics(bool enabled, Asker asker);
    static std::unique_ptr<HostBiometrics> fromConfig(const HostConfig& config);

    // What "canAuthenticateWithBiometric" answers on the native interaction channel.
    bool canAuthenticate() const { return m_enabled; }

    // Serves "authenticate": true when passed, false when failed; a cancel or a disabled
    // stand-in answers a platform error.
    std::unique_ptr<platform::MethodChannel> serve(platform::Messenger* hostEnd);

    static Asker dialogAsker();
    static Asker fixedAsker(Answer answer);

private:
    bool m_enabled;
    Asker m_asker;
};

} // namespace host
