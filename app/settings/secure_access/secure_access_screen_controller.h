#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace diary {

class SecureAccessModel;

// The secure access screen's logic: the PIN switch, the biometric switch (kept in line with
// what the device can do, also after a return from the system settings), and the entries to
// change the PIN and the recovery e-mail. It watches the app's returns while it lives.
class SecureAccessScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY modelChanged)
    Q_PROPERTY(bool biometricLoginEnabled READ biometricLoginEnabled NOTIFY modelChanged)
    Q_PROPERTY(bool deviceSupportsBiometrics READ deviceSupportsBiometrics NOTIFY deviceChanged)
public:
    explicit SecureAccessScreenController(QObject* parent = nullptr);
    ~SecureAccessScreenController() override;

    bool hasPin() const;
    bool biometricLoginEnabled() const;
    bool deviceSupportsBiometrics() const { return m_deviceSupportsBiometrics; }
    bool canAuthenticate() const { return m_canAuthenticate; }
    bool biometricsPending() const { return m_biometricsPending; }

    Q_INVOKABLE void pinSwitchChanged(bool value);
    Q_INVOKABLE void biometricSwitchChanged(bool value);
    Q_INVOKABLE void changePinTapped();
    Q_INVOKABLE void recoveryEmailTapped();

Q_SIGNALS:
    void modelChanged();
    void deviceChanged();

private:
    static QCoro::Task<void> firstCheck(QPointer<SecureAccessScreenController> self);
    static QCoro::Task<void> updateBiometricLoginStatus(QPointer<SecureAccessScreenController> self);
    static QCoro::Task<void> onUseBiometricChanged(QPointer<SecureAccessScreenController> self, bool value);
    static QCoro::Task<bool> requestFaceIdPermissionIfNeeded(SecureAccessModel* model);
    // The model's write of the switch; when the store cannot commit it, the switch shows the
    // stored value again and the task fails.
    static QCoro::Task<void> storeBiometricLogin(QPointer<SecureAccessScreenController> self, bool enabled);
    void setBiometricLoginEnabled(bool enabled);
    void onApplicationStarted();
    SecureAccessModel& model() const;

    bool m_deviceSupportsBiometrics = false;
    bool m_canAuthenticate = false;
    bool m_biometricsPending = false;
};

} // namespace diary
