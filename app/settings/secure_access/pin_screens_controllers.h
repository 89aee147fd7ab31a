#pragma once
#include "pin_entry_controller.h"

namespace diary {

// "/configure_pin": the PIN typed twice, then the optional recovery e-mail.
class ConfigurePinController : public diary::PinEntryController {
    Q_OBJECT
    QML_ELEMENT
public:
    using PinEntryController::PinEntryController;
    QString title() const override;
    void emailSaveTapped() override;
    void emailSkipTapped() override;

protected:
    void onFourDigits(const QString& digits) override;

private:
    static QCoro::Task<void> store(SecureAccessModel* model, QString email, QString pin);
    QString m_firstPin;
};

// The screens that first ask for the current PIN, or biometrics where enabled.
class CurrentPinController : public diary::PinEntryController {
    Q_OBJECT
    QML_ANONYMOUS
public:
    explicit CurrentPinController(QObject* parent = nullptr);
    QString title() const override;
    bool forgotLinkShown() const override;
    bool biometricKeyShown() const override;
    void biometricTapped() override;

protected:
    bool isStoredPin(const QString& digits) const { return digits == m_storedPin; }
    // Biometrics passed while the screen is open.
    virtual void onBiometricsPassed() = 0;

private:
    QString m_storedPin;
    bool m_useBiometricLogin;
};

// "/change_pin": the current PIN (or biometrics), then the new one typed twice.
class ChangePinController : public diary::CurrentPinController {
    Q_OBJECT
    QML_ELEMENT
public:
    using CurrentPinController::CurrentPinController;
    QString title() const override;
    bool forgotLinkShown() const override;
    bool biometricKeyShown() const override;

protected:
    void onFourDigits(const QString& digits) override;
    void onBiometricsPassed() override;

private:
    bool m_oldPinConfirmed = false;
    QString m_newPin;
};

// "/remove_pin": the current PIN (or biometrics) removes the PIN, the recovery e-mail and
// biometric unlock; the window protection drops at the next return to the app.
class RemovePinController : public diary::CurrentPinController {
    Q_OBJECT
    QML_ELEMENT
public:
    using CurrentPinController::CurrentPinController;

protected:
    void onFourDigits(const QString& digits) override;
    void onBiometricsPassed() override { resetPin(); }

private:
    void resetPin();
    static QCoro::Task<void> remove(SecureAccessModel* model);
};

// "/change_pin_recovery_email": the current PIN (or biometrics), then the new address.
class ChangePinRecoveryEmailController : public diary::CurrentPinController {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ChangePinRecoveryEmailController(QObject* parent = nullptr);
    void emailSaveTapped() override;

protected:
    void onFourDigits(const QString& digits) override;
    void onBiometricsPassed() override { setPage(1); }
};

// "/recover_pin": the recovery e-mail typed again; when it matches the stored one, the server
// mails the PIN there. The field starts empty: whoever holds a locked device must know it.
class RecoverPinController : public diary::PinEntryController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY inProgressChanged)
public:
    explicit RecoverPinController(QObject* parent = nullptr);
    QString title() const override { return {}; }
    bool inProgress() const { return m_inProgress; }
    void emailSaveTapped() override;

Q_SIGNALS:
    void inProgressChanged();

protected:
    void onFourDigits(const QString&) override {}

private:
    static QCoro::Task<void> recover(QPointer<RecoverPinController> self, QString email, QString pin);
    void setInProgress(bool value);
    QString m_storedPin;
    QString m_storedEmail;
    bool m_inProgress = false;
};

} // namespace diary
