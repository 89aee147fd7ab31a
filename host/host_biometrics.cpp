#include "host_biometrics.h"

#include <QCborArray>

#include <QMessageBox>
#include <QPushButton>
#include <async/completer.h>

namespace host {

HostBiometrics::HostBiometrics(bool enabled, Asker asker)
    : m_enabled(enabled)
    , m_asker(std::move(asker)) {}

std::unique_ptr<HostBiometrics> HostBiometrics::fromConfig(const HostConfig& config) {
    Asker asker = dialogAsker();
    if (config.biometricAnswer == QLatin1String("pass"))
        asker = fixedAsker(Answer::Pass);
    else if (config.biometricAnswer == QLatin1String("fail"))
        asker = fixedAsker(Answer::Fail);
    else if (config.biometricAnswer == QLatin1String("cancel"))
        asker = fixedAsker(Answer::Cancel);
    return std::make_unique<HostBiometrics>(config.biometricsEnabled, std::move(asker));
}

std::unique_ptr<platform::MethodChannel> HostBiometrics::serve(platform::Messenger* hostEnd) {
    auto channel =
        std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/local_auth"), hostEnd);
    channel->setMethodCallHandler([this](platform::MethodCall call) -> QCoro::Task<QCborValue> {
        // What the device offers: the stand-in has fingerprints when it is enabled.
        if (call.method == QLatin1String("isDeviceSupported"))
            co_return true;
        if (call.method == QLatin1String("canCheckBiometrics"))
            co_return m_enabled;
        if (call.method == QLatin1String("getAvailableBiometrics"))
            co_return m_enabled ? QCborArray{QStringLiteral("fingerprint")} : QCborArray();
        // A desktop has no lock-and-password settings page to open.
        if (call.method == QLatin1String("openSecuritySettings"))
            co_return QCborValue(nullptr);
        if (call.method != QLatin1String("authenticate"))
            throw platform::MissingPluginException(call.method);
        if (!m_enabled)
            throw platform::PlatformException(QStringLiteral("NotAvailable"),
                                              QStringLiteral("Biometric authentication is not available"));
        const Answer answer = co_await m_asker(call.argument(QStringLiteral("localizedReason")).toString());
        if (answer == Answer::Cancel)
            throw platform::PlatformException(QStringLiteral("UserCancel"),
                                              QStringLiteral("Authentication canceled by the user"));
        co_return answer == Answer::Pass;
    });
    return channel;
}

HostBiometrics::Asker HostBiometrics::fixedAsker(Answer answer) {
    return [answer](QString) -> QCoro::Task<Answer> { co_return answer; };
}

HostBiometrics::Asker HostBiometrics::dialogAsker() {
    return [](QString reason) -> QCoro::Task<Answer> {
        platform::Completer<Answer> done;
        auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Biometric check"), reason);
        box->setAttribute(Qt::WA_DeleteOnClose);
        auto* pass = box->addButton(QStringLiteral("Pass"), QMessageBox::AcceptRole);
        auto* fail = box->addButton(QStringLiteral("Fail"), QMessageBox::RejectRole);
        box->addButton(QStringLiteral("Cancel"), QMessageBox::DestructiveRole);
        QObject::connect(box, &QMessageBox::finished, [box, pass, fail, done]() mutable {
            const auto* clicked = box->clickedButton();
            done.complete(clicked == pass ? Answer::Pass : clicked == fail ? Answer::Fail : Answer::Cancel);
        });
        box->open();
        co_return co_await done;
    };
}

} // namespace host
