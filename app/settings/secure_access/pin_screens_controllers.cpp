/*
 * Decides what four typed digits mean on each PIN screen: set-up, change, removal, a new recovery
 * e-mail and recovery of the PIN. Progress is held in a few members (the first entry, the
 * confirmed flag, the page), and titles, links and keys are worked out from them whenever
 * stateChanged fires. Screens that need the current PIN compare with a copy read when they were
 * built, and passed biometrics lead to the same next step as the right digits. Writes go through
 * the SecureAccessModel in static coroutines that take the model rather than the controller, so
 * they do not depend on the screen staying open.
 */
#include "pin_screens_controllers.h"

#include "analytics/analytics_events.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "host_channels/native_interaction.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/pin_service.h"
#include "secure_access/secure_access_model.h"
#include "common/diary_toast.h"
#include "pin_write_failure.h"
#include "settings/settings_screen_helpers.h"

#include <QCoreApplication>
#include <async/spawn.h>

namespace diary {

using namespace settings_screens;

namespace {

std::shared_ptr<const gen::AppLocalizations> pinTexts()
{
    return AppLocalizations::externalStrings();
}

} // namespace

// --- set-up ------------------------------------------------------------------------------

QString ConfigurePinController::title() const
{
    // An empty m_firstPin marks the first of the two entries; once takeFirstPin has filled it, the
    // same screen asks for confirmation.
    return m_firstPin.isEmpty() ? pinTexts()->setUpPin() : pinTexts()->confirmPin();
}

void ConfigurePinController::onFourDigits(const QString& digits)
{
    // With 1234 kept from the first entry, a second 1234 opens the e-mail form, while 1243 is
    // rejected. The first entry stays kept after a rejection, so only the second is typed again.
    if (m_firstPin.isEmpty()) {
        // Capturing the bare this is enough here: takeFirstPin calls the function only after pause
        // has found the controller alive and open.
        takeFirstPin(digits, [this](const QString& first) { m_firstPin = first; });
    } else if (digits == m_firstPin) {
        setPage(1);
    } else {
        reject();
    }
}

void ConfigurePinController::emailSaveTapped()
{
    // The PIN is not written until this form is saved or skipped; leaving the screen earlier
    // stores nothing.
    if (emailValid())
        platform::spawn(saveAndClose(this, store(&model(), email(), m_firstPin)));
}

void ConfigurePinController::emailSkipTapped()
{
    track(SettingsTabEvents::secureAccessEmailSkipClick());
    platform::spawn(saveAndClose(this, store(&model(), QString(), m_firstPin)));
}

QCoro::Task<void> ConfigurePinController::store(SecureAccessModel* model, QString email, QString pin)
{
    // The keyring first: the e-mail changes only once it holds the PIN.
    co_await model->setPin(pin);
    // Reached only if setPin did not throw. The event and the window protection below likewise
    // wait until both writes have succeeded.
    co_await model->setPinRecoveryEmail(email);
    track(SettingsTabEvents::secureAccessPinChange(true));
    platform::spawn(NativeInteraction::instance().setWindowSecureAttribute(true));
}

// --- the current PIN first ------------------------------------------------------------

CurrentPinController::CurrentPinController(QObject* parent)
    : PinEntryController(parent)
    , m_storedPin(model().pin())
    , m_useBiometricLogin(model().biometricLoginEnabled())
{
}

QString CurrentPinController::title() const
{
    return pinTexts()->enterPin();
}

bool CurrentPinController::forgotLinkShown() const
{
    // Recovery checks the typed address against the stored one, so without a recovery e-mail the
    // link would lead nowhere.
    return model().pinRecoveryEmailEnabled();
}

bool CurrentPinController::biometricKeyShown() const
{
    // Read once at construction, so the key does not come or go while the screen is open.
    return m_useBiometricLogin;
}

void CurrentPinController::biometricTapped()
{
    platform::spawn([](QPointer<CurrentPinController> self) -> QCoro::Task<void> {
        const bool passed = co_await startBiometricAuthenticate();
        // The prompt can outlast the screen, so a pass counts only while the page is still on the
        // stack.
        if (passed && self && self->isOpen())
            self->onBiometricsPassed();
    }(this));
}

// --- change ------------------------------------------------------------------------------

QString ChangePinController::title() const
{
    // Three stages share the screen: the current PIN, then the new one with m_newPin empty, then
    // its confirmation with m_newPin filled.
    if (!m_oldPinConfirmed)
        return CurrentPinController::title();
    return m_newPin.isEmpty() ? pinTexts()->setUpPin() : pinTexts()->confirmPin();
}

bool ChangePinController::forgotLinkShown() const
{
    return !m_oldPinConfirmed && CurrentPinController::forgotLinkShown();
}

bool ChangePinController::biometricKeyShown() const
{
    return !m_oldPinConfirmed && CurrentPinController::biometricKeyShown();
}

void ChangePinController::onFourDigits(const QString& digits)
{
    // Covers the first two of three entries. With 1111 stored, typing 1111 confirms the old PIN,
    // 2222 becomes m_newPin, and a third entry of 2222 goes past this block to be saved. A wrong
    // third entry is rejected with m_newPin kept, so only the confirmation is repeated.
    if (!m_oldPinConfirmed || m_newPin.isEmpty()) {
        if (!m_oldPinConfirmed && !isStoredPin(digits)) {
            reject();
            return;
        }
        platform::spawn([](QPointer<ChangePinController> self, QString digits) -> QCoro::Task<void> {
            if (!co_await pause(self.data()))
                co_return;
            if (!self->m_oldPinConfirmed)
                self->m_oldPinConfirmed = true;
            else
                self->m_newPin = digits;
            // The stage has moved on before the dots clear and the title, link and key are read
            // again.
            self->pin()->clear();
            self->notifyState();
        }(this, digits));
        return;
    }
    if (digits == m_newPin)
        platform::spawn(saveAndClose(this, model().setPin(m_newPin)));
    else
        reject();
}

void ChangePinController::onBiometricsPassed()
{
    // A pass that arrives after the PIN was already confirmed by typing must not change the stage
    // again.
    if (m_oldPinConfirmed)
        return;
    m_oldPinConfirmed = true;
    notifyState();
}

// --- removal -----------------------------------------------------------------------------

void RemovePinController::onFourDigits(const QString& digits)
{
    if (isStoredPin(digits))
        resetPin();
    else
        reject();
}

void RemovePinController::resetPin()
{
    // Both the right digits and passed biometrics end here. The controller is used without a check
    // only up to the first wait; after that every use tests self.
    platform::spawn([](QPointer<RemovePinController> self) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            co_await remove(&self->model());
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The PIN, the e-mail and the switch stay as they were; one message says why.
            co_await reportNothingChanged(failure);
            // Empties the entry so that the PIN can be typed again for another try.
            if (self)
                self->pin()->clear();
            co_return;
        }
        if (self)
            self->pop();
    }(this));
}

QCoro::Task<void> RemovePinController::remove(SecureAccessModel* model)
{
    // The PIN goes first: if the keyring refuses it, the exception leaves here before the e-mail
    // and the biometric switch are touched.
    co_await model->setPin(QString());
    co_await model->setPinRecoveryEmail(QString());
    co_await model->setBiometricLoginEnabled(false);
    track(SettingsTabEvents::secureAccessPinChange(false));
    // The protection drops at the next return to the app, whether or not this screen is
    // still there (a biometric prompt takes the app out of the foreground too).
    static const char windowSecureOff = 0;
    // The address of a static variable serves as the listener's identity, so it stays valid after
    // the controller is gone and the listener can be removed by the same id.
    const auto id = platform::ListenerId::token(&windowSecureOff, "windowSecureOff");
    NativeInteraction::instance().addOnApplicationStartedListener(id, [id] {
        // Works once: the listener switches the protection off and queues its own removal, which
        // the event loop runs after the walk over the listeners has ended.
        platform::spawn(NativeInteraction::instance().setWindowSecureAttribute(false));
        // Not from inside the listeners' walk.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [id] { NativeInteraction::instance().removeOnApplicationStartedListener(id); }, Qt::QueuedConnection);
    });
}

// --- recovery e-mail ---------------------------------------------------------------------

// The field starts empty: the address now stored is not shown, even after unlocking.
ChangePinRecoveryEmailController::ChangePinRecoveryEmailController(QObject* parent)
    : CurrentPinController(parent)
{
}

void ChangePinRecoveryEmailController::onFourDigits(const QString& digits)
{
    if (isStoredPin(digits))
        setPage(1);
    else
        reject();
}

void ChangePinRecoveryEmailController::emailSaveTapped()
{
    // The page turns to 1 only after the PIN or biometrics, so the page test keeps an address from
    // being saved before unlocking.
    if (page() == 1 && emailValid())
        platform::spawn(saveAndClose(this, model().setPinRecoveryEmail(email())));
}

// --- recovery ----------------------------------------------------------------------------

RecoverPinController::RecoverPinController(QObject* parent)
    : PinEntryController(parent)
    , m_storedPin(model().pin())
    , m_storedEmail(model().pinRecoveryEmail())
{
    // There is no PIN to type here, so the screen starts on the e-mail form, and onPinChanged
    // passes no digits on while page is 1.
    setPage(1);
}

void RecoverPinController::setInProgress(bool value)
{
    if (m_inProgress == value)
        return;
    m_inProgress = value;
    Q_EMIT inProgressChanged();
}

void RecoverPinController::emailSaveTapped()
{
    if (m_inProgress || !emailValid())
        return;
    // Upper and lower case count as the same, so an address typed with a capital first letter
    // still matches.
    if (email().toLower() != m_storedEmail.toLower()) {
        DiaryToast::showFailToast(pinTexts()->messageWrongEmail());
        return;
    }
    // Passes on the stored address, not the typed one, so the spelling saved at set-up is used.
    platform::spawn(recover(this, m_storedEmail, m_storedPin));
}

QCoro::Task<void> RecoverPinController::recover(QPointer<RecoverPinController> self, QString email, QString pin)
{
    // Nothing has been awaited yet, so self is still the caller. The flag makes emailSaveTapped
    // ignore further taps until the request has ended.
    self->setInProgress(true);
    // Shows its own outcome and never fails.
    co_await PinService::instance().recoverPin(email, pin, AppLocalizations::externalStrings());
    if (self)
        self->setInProgress(false);
}

} // namespace diary

#include "moc_pin_screens_controllers.cpp"
