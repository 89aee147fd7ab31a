#pragma once
#include "host_biometrics.h"

#include <QDBusConnection>
#include <QObject>
#include <async/completer.h>
#include <chrono>
#include <functional>
#include <memory>

namespace host {

// The fingerprint check of fprintd (the D-Bus service "net.reactivated.Fprint"): offered while
// fprintd has a default reader and a finger of `userName` enrolled on it; passes only on a
// match. A reader that breaks off, a service that goes away or an error on the way is an
// error, never a pass.
class FprintBiometrics : public QObject, public HostBiometrics {
    Q_OBJECT
public:
    // How long a check waits for a finger before it gives up as not passed: the lock screen
    // starts one on its own, and the PIN typed instead must not leave the reader held.
    static constexpr std::chrono::milliseconds patience{30000};

    // `bus` gives the connection fprintd is on, asked at each check. `prompt` shows the
    // reason while the reader waits for a finger (may be empty).
    FprintBiometrics(std::function<QDBusConnection()> bus, QString userName,
                     std::function<void(const QString& reason)> prompt = {});

    QCoro::Task<bool> canAuthenticate() override;
    QCoro::Task<bool> authenticate(QString reason) override;

private Q_SLOTS:
    void onVerifyStatus(const QString& result, bool done);

private:
    enum class Outcome { Match, NoMatch, NotScanned, Broken };
    struct Ending {
        Outcome outcome;
        QString detail; // what broke, for the error
    };

    std::function<QDBusConnection()> m_bus;
    QString m_userName;
    std::function<void(const QString&)> m_prompt;
    // The check waiting for a finger, ended by its last status.
    std::shared_ptr<platform::Completer<Ending>> m_verifying;
};

} // namespace host
