#pragma once
#include <QCoroTask>
#include <QString>
#include <QStringList>

namespace diary {

// The device's biometric check, answered by the host's stand-in over its own channel.
class BiometricAuthentication {
public:
    static constexpr const char* channelName = "com.oakhollow.diary/local_auth";

    // Shows the host's check with `localizedReason` (and, for hosts that draw their own
    // dialog, `signInTitle` and `biometricHint`). True when the user passed. A platform error
    // throws platform::PlatformException; a cancel is one whose message says "canceled".
    static QCoro::Task<bool> authenticate(QString localizedReason, QString signInTitle,
                                          QString biometricHint);

    // What the device offers. A failed or missing host answer counts as nothing offered.
    static QCoro::Task<bool> canCheckBiometrics();
    static QCoro::Task<bool> isDeviceSupported();
    // The enrolled kinds: "face", "fingerprint", "iris".
    static QCoro::Task<QStringList> getAvailableBiometrics();
    // Opens the system's lock-and-password settings.
    static QCoro::Task<void> openSecuritySettings();
};

// The biometric check with the app's prompt ("Confirm it's you to unlock Penwick"). True when
// the user passed; false when the check failed, was cancelled or hit a platform error, which
// is reported unless it is a cancel. Other failures (no host answering) propagate.
QCoro::Task<bool> startBiometricAuthenticate();

} // namespace diary
