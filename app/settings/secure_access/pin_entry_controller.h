#pragma once
#include "widgets/pin/pin_controller.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace diary {

class SecureAccessModel;

// What the PIN screens of the settings share: the typed digits, a title, the forgot link and
// the biometric key, a second page with the recovery e-mail field, and the steps they all take
// (the wrong-PIN rejection, the pause before the entry clears, saving with a toast that comes
// only once the store has answered). Each screen decides what four typed digits mean.
class PinEntryController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("each PIN screen makes its own")
    Q_PROPERTY(diary::PinController* pin READ pin CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(bool forgotLinkShown READ forgotLinkShown NOTIFY stateChanged)
    Q_PROPERTY(bool biometricKeyShown READ biometricKeyShown NOTIFY stateChanged)
    // 0: the PIN entry; 1: the recovery e-mail form.
    Q_PROPERTY(int page READ page NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool emailValid READ emailValid NOTIFY emailChanged)
public:
    static constexpr int settleMs = 200;

    explicit PinEntryController(QObject* parent = nullptr);

    PinController* pin() const { return m_pin; }
    virtual QString title() const = 0;
    virtual bool forgotLinkShown() const { return false; }
    virtual bool biometricKeyShown() const { return false; }
    int page() const { return m_page; }
    const QString& email() const { return m_email; }
    // Blanks never stay in the field.
    void setEmail(QString email);
    bool emailValid() const;

    Q_INVOKABLE void forgotPinTapped();
    Q_INVOKABLE virtual void biometricTapped() {}
    // The e-mail form's main button and its skip button.
    Q_INVOKABLE virtual void emailSaveTapped() {}
    Q_INVOKABLE virtual void emailSkipTapped() {}
    // The page left the stack: steps still running do nothing further.
    Q_INVOKABLE void removed() { m_closed = true; }

Q_SIGNALS:
    void stateChanged();
    void emailChanged();

protected:
    virtual void onFourDigits(const QString& digits) = 0;

    SecureAccessModel& model() const;
    bool isOpen() const { return !m_closed; }
    void setPage(int page);
    void notifyState() { Q_EMIT stateChanged(); }
    void pop();
    // The failure toast for wrong digits; after the pause the entry clears (if still open).
    void reject();
    // Waits the pause; true when the screen is still open afterwards.
    static QCoro::Task<bool> pause(QPointer<PinEntryController> self);
    // The first of the two entries of a new PIN: after the pause `keep` takes the digits, the
    // dots clear and the title follows.
    void takeFirstPin(const QString& digits, std::function<void(const QString&)> keep);
    // Runs `store`; on success shows "Successfully saved" and pops; on failure the failure
    // toast, and the screen stays with what was stored before.
    static QCoro::Task<void> saveAndClose(QPointer<PinEntryController> self, QCoro::Task<void> store);

private:
    void onPinChanged();

    PinController* m_pin;
    int m_page = 0;
    QString m_email;
    bool m_closed = false;
    bool m_busy = false;
};

} // namespace diary
