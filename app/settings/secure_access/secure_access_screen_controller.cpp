/*
 * Keeps the secure access screen's switches in line with the stored settings and with what the
 * device can do. The switches show what the model holds: a tap starts a route or a write, and the
 * model's change signal makes QML read the values again. Biometrics are checked at construction
 * and at each start of the app reported by NativeInteraction, which turns the setting off when
 * they can no longer be used, or on when the user went to the system settings for that purpose.
 * The coroutines are static and hold the controller by QPointer, since it may be destroyed during
 * a wait.
 */
#include "secure_access_screen_controller.h"

#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "routes/route_names.h"
#include "host_channels/native_interaction.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/secure_access_model.h"
#include "service/preference_keys.h"
#include "service/preferences_service.h"
#include "settings/settings_screen_helpers.h"

#include <async/on_failure.h>
#include <async/spawn.h>
#include <channels/method_channel.h>
#include <locator/service_locator.h>

#include <utility>

namespace diary {

using namespace settings_screens;

SecureAccessScreenController::SecureAccessScreenController(QObject* parent)
    : QObject(parent)
{
    connect(&model(), &SecureAccessModel::changed, this, &SecureAccessScreenController::modelChanged);
    NativeInteraction::instance().addOnApplicationStartedListener(this, &SecureAccessScreenController::onApplicationStarted);
    platform::spawn(firstCheck(this));
}

SecureAccessScreenController::~SecureAccessScreenController()
{
    // The listener was registered with a bare this, so it has to go before the object does; the
    // pair of arguments must match the one used in the constructor.
    NativeInteraction::instance().removeOnApplicationStartedListener(this, &SecureAccessScreenController::onApplicationStarted);
}

SecureAccessModel& SecureAccessScreenController::model() const
{
    return *models().get<SecureAccessModel>();
}

bool SecureAccessScreenController::hasPin() const
{
    return model().hasPinDefined();
}

bool SecureAccessScreenController::biometricLoginEnabled() const
{
    return model().biometricLoginEnabled();
}

QCoro::Task<void> SecureAccessScreenController::firstCheck(QPointer<SecureAccessScreenController> self)
{
    bool supported = co_await BiometricAuthentication::canCheckBiometrics();
    // Either answer is enough, so the second question is asked only when the first was no.
    if (!supported)
        supported = co_await BiometricAuthentication::isDeviceSupported();
    if (!self)
        co_return;
    self->m_deviceSupportsBiometrics = supported;
    co_await updateBiometricLoginStatus(self);
    // Sent after the status update, so QML hears of the device's support once the stored switch
    // has been brought in line.
    if (self)
        Q_EMIT self->deviceChanged();
}

void SecureAccessScreenController::onApplicationStarted()
{
    platform::spawn(updateBiometricLoginStatus(this));
}

QCoro::Task<void> SecureAccessScreenController::updateBiometricLoginStatus(QPointer<SecureAccessScreenController> self)
{
    // Stays false when the question fails: silently for a missing plugin, with a report for
    // anything else.
    bool can = false;
    try {
        can = co_await NativeInteraction::instance().canAuthenticateWithBiometric();
    } catch (const platform::MissingPluginException&) {
        // A host without biometrics.
    } catch (...) {
        // Not knowing counts as a device that cannot.
        platform::reportError(std::current_exception(), false);
    }
    if (!self)
        co_return;
    self->m_canAuthenticate = can;
    // Read and cleared in one step, so a visit to the system settings counts for a single check:
    // if biometrics still cannot be used then, a later return does not switch them on unasked.
    const bool pending = std::exchange(self->m_biometricsPending, false);
    // A setting that is on goes off once the device cannot authenticate. With biometrics usable,
    // it is written only if the user was waiting for it; otherwise the store is left alone.
    if (!can && self->model().biometricLoginEnabled())
        co_await storeBiometricLogin(self, false);
    else if (can && pending)
        co_await storeBiometricLogin(self, true);
}

void SecureAccessScreenController::pinSwitchChanged(bool)
{
    // The switch's new value is ignored: the stored PIN decides the route, and the switch really
    // changes only when that screen sets or removes the PIN.
    NavigationService::navigator().pushNamed(QString(hasPin() ? routes::removePin : routes::configurePin));
}

void SecureAccessScreenController::biometricSwitchChanged(bool value)
{
    platform::spawn(onUseBiometricChanged(this, value));
}

QCoro::Task<void> SecureAccessScreenController::onUseBiometricChanged(QPointer<SecureAccessScreenController> self,
                                                                      bool value)
{
    if (!value) {
        self->setBiometricLoginEnabled(false);
        co_return;
    }
    // Biometric unlock needs a PIN beside it. The set-up screen can be left without setting one,
    // so this is checked again afterwards, and without a PIN nothing is switched on.
    if (!self->hasPin()) {
        co_await NavigationService::navigator().pushNamed(QString(routes::configurePin));
        if (!self || !self->hasPin())
            co_return;
    }
    if (self->m_canAuthenticate) {
        // A refused face check gives false, which is then stored like a switch turned off.
        const bool enabled = co_await requestFaceIdPermissionIfNeeded(&self->model());
        if (self)
            self->setBiometricLoginEnabled(enabled);
        co_return;
    }
    // Biometrics are not set up on the device: off to the system settings, and on at the
    // return if they can be used then.
    self->m_biometricsPending = true;
    // The flag is raised before this wait, so updateBiometricLoginStatus finds it however soon the
    // app comes back.
    co_await BiometricAuthentication::openSecuritySettings();
}

QCoro::Task<bool> SecureAccessScreenController::requestFaceIdPermissionIfNeeded(SecureAccessModel* model)
{
    // A stored preference, on or off, means the choice was made before, so no prompt is needed.
    // Without one, only a device with a face enrolled has to pass an authentication first; a
    // fingerprint alone gives true at once.
    if (model->hasBiometricLoginEnabledPreference())
        co_return true;
    const QStringList enrolled = co_await BiometricAuthentication::getAvailableBiometrics();
    if (!enrolled.contains(QLatin1String("face")))
        co_return true;
    co_return co_await startBiometricAuthenticate();
}

void SecureAccessScreenController::setBiometricLoginEnabled(bool enabled)
{
    // Only the user's own choices are tracked: updateBiometricLoginStatus calls
    // storeBiometricLogin directly and sends no event.
    track(SettingsTabEvents::useBiometricLogin(enabled));
    platform::spawn(storeBiometricLogin(this, enabled));
}

// The controller must exist at the call, since it is used before any wait; callers that have
// waited check it first.
QCoro::Task<void> SecureAccessScreenController::storeBiometricLogin(QPointer<SecureAccessScreenController> self,
                                                                    bool enabled)
{
    // Not stored: the model reads the store, which holds what its file holds again, and the
    // switch follows.
    auto followed = platform::onFailure(self->model().setBiometricLoginEnabled(enabled), [self] {
        // The signal makes QML read the property again, which moves the switch back from where the
        // user put it.
        if (self)
            Q_EMIT self->modelChanged();
    });
    // Awaiting the wrapped task passes the failure on to the caller after the switch has been put
    // right.
    co_await std::move(followed);
}

void SecureAccessScreenController::changePinTapped()
{
    NavigationService::navigator().pushNamed(QString(routes::changePin));
}

void SecureAccessScreenController::recoveryEmailTapped()
{
    track(SettingsTabEvents::secureAccessEmailSetClick());
    NavigationService::navigator().pushNamed(QString(routes::changePinRecoveryEmail));
}

} // namespace diary

#include "moc_secure_access_screen_controller.cpp"
