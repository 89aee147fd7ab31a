#pragma once
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace diary {

class PinController;

// The lock screen's logic: the typed digits against the stored PIN, the biometric check,
// and where the screen goes once unlocked.
class PinScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::PinController* pinController READ pinController CONSTANT)
    // The route that replaces the screen once unlocked when nothing lies below it.
    Q_PROPERTY(QVariant nextRouteSettings MEMBER m_nextRouteSettings NOTIFY nextRouteSettingsChanged)
    Q_PROPERTY(bool useBiometricLogin READ useBiometricLogin NOTIFY useBiometricLoginChanged)
    Q_PROPERTY(bool recoveryEmailEnabled READ recoveryEmailEnabled NOTIFY openedChanged)
    // The PIN asked for is one the keyring kept while the settings said none was set.
    Q_PROPERTY(bool pinFoundWithoutMark READ pinFoundWithoutMark NOTIFY openedChanged)
public:
    explicit PinScreenController(QObject* parent = nullptr);

    PinController* pinController() const { return m_pin; }
    bool useBiometricLogin() const { return m_useBiometricLogin; }
    bool recoveryEmailEnabled() const { return m_recoveryEmailEnabled; }
    bool pinFoundWithoutMark() const { return m_pinFoundWithoutMark; }

    // Reads the stored PIN once and starts the biometric check when it is offered.
    Q_INVOKABLE void opened();
    Q_INVOKABLE void forgotTapped();
    Q_INVOKABLE void biometricTapped();

Q_SIGNALS:
    void nextRouteSettingsChanged();
    void useBiometricLoginChanged();
    void openedChanged();

private:
    void onPinChanged();
    QCoro::Task<void> checkPin(QString typed);
    QCoro::Task<void> updateBiometricLoginStatus();
    QCoro::Task<void> authenticate();
    void closeLoginScreen();

    PinController* m_pin;
    QVariant m_nextRouteSettings;
    QString m_storedPin;
    bool m_useBiometricLogin = false;
    bool m_recoveryEmailEnabled = false;
    bool m_pinFoundWithoutMark = false;
    bool m_opened = false;
    bool m_left = false;
    int m_routeId = 0;
};

} // namespace diary
