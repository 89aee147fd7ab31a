#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

namespace diary {

namespace gen {
class AppLocalizations;
}

// Sends a forgotten PIN to its recovery e-mail through the recovery server.
class PinService {
public:
    static constexpr const char* hostConfigChannelName = "com.oakhollow.diary/host_config";
    static constexpr int successToastDurationMs = 2300;

    static PinService& instance();

    // Asks the server to mail `pin` to `email`, shows the outcome in a toast and records it as
    // an analytics event. Never fails. Without a usable server address nothing is sent and the
    // toast says that no recovery service is set up.
    QCoro::Task<void> recoverPin(QString email, QString pin,
                                 std::shared_ptr<const gen::AppLocalizations> texts);

    // Where the recovery server's base address comes from: by default the host's setting,
    // asked over the host-config channel (none when the host has none).
    using BaseAddressProvider = std::function<QCoro::Task<QString>()>;
    void setBaseAddressProvider(BaseAddressProvider provider);

    static QCoro::Task<QString> baseAddressFromHost();

private:
    PinService();
    BaseAddressProvider m_baseAddress;
};

} // namespace diary
