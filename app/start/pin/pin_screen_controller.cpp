/*
 * Unlocks the app by a typed PIN or a biometric check, both ending in closeLoginScreen(). opened()
 * has to run first, since it records the route id and copies the stored PIN and settings that the
 * later steps compare against. The checks are coroutines that may finish in either order, or after
 * the screen is gone, so they look again at the controller's state after waiting.
 */
#include "pin_screen_controller.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "navigation/navigator.h"
#include "routes/route_names.h"
#include "navigation/route_settings.h"
#include "host_channels/native_interaction.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/secure_access_model.h"
#include "common/diary_toast.h"
#include "models/model_scope.h"
#include "widgets/pin/pin_controller.h"

#include <QPointer>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <time/clock.h>

namespace diary {

using namespace std::chrono_literals;

namespace {

SecureAccessModel& secureAccess()
{
    return *platform::ServiceLocator::instance().get<ModelScope>()->get<SecureAccessModel>();
}

} // namespace

PinScreenController::PinScreenController(QObject* parent)
    : QObject(parent)
    , m_pin(new PinController(this))
{
    connect(m_pin, &PinController::changed, this, &PinScreenController::onPinChanged);
}

void PinScreenController::opened()
{
    if (m_opened)
        return;
    m_opened = true;
    auto& navigator = NavigationService::navigator();
    // Kept so that closeLoginScreen() can tell whether another route has since come on top.
    m_routeId = navigator.topRouteId();
    // The lock cannot be left by the back gesture.
    navigator.setBackHandler(m_routeId, [] {});
    auto& secure = secureAccess();
    m_storedPin = secure.pin();
    m_recoveryEmailEnabled = secure.pinRecoveryEmailEnabled();
    m_pinFoundWithoutMark = secure.pinFoundWithoutMark();
    m_useBiometricLogin = secure.biometricLoginEnabled();
    Q_EMIT openedChanged();
    Q_EMIT useBiometricLoginChanged();
    platform::spawn(updateBiometricLoginStatus());
}

void PinScreenController::forgotTapped()
{
    if (m_recoveryEmailEnabled)
        NavigationService::navigator().pushNamed(QString(routes::recoverPin));
}

void PinScreenController::biometricTapped()
{
    platform::spawn(authenticate());
}

void PinScreenController::onPinChanged()
{
    // A partial entry is not judged: with a pinLength of 4, lengths 0 to 3 return here and the
    // fourth digit starts the check.
    if (m_pin->length() < m_pin->pinLength())
        return;
    platform::spawn(checkPin(m_pin->value()));
}

QCoro::Task<void> PinScreenController::checkPin(QString typed)
{
    // The controller can be destroyed while the coroutine is suspended; the pointer then turns
    // null and no member is touched.
    QPointer<PinScreenController> self(this);
    auto& timers = platform::Clock::current()->timers();
    if (typed == m_storedPin) {
        co_await timers.sleep(50ms); // the fourth dot is seen filled
        if (self)
            self->closeLoginScreen();
        co_return;
    }
    // Centred, it would hide the dots it is about.
    DiaryToast::showFailToast(AppLocalizations::externalStrings()->messageWrongPassword(), std::nullopt,
                              ToastHost::Top);
    co_await timers.sleep(200ms);
    if (self)
        self->m_pin->clear();
}

QCoro::Task<void> PinScreenController::updateBiometricLoginStatus()
{
    if (!m_useBiometricLogin)
        co_return;
    QPointer<PinScreenController> self(this);
    const bool can = co_await NativeInteraction::instance().canAuthenticateWithBiometric();
    // A PIN typed during the wait may already have unlocked the screen, and a biometric prompt
    // would then come too late.
    if (!self || self->m_left)
        co_return;
    if (can) {
        co_await self->authenticate();
        co_return;
    }
    // The host cannot authenticate, so the page is told at once and the stored setting is switched
    // off after it, which makes the next opening skip this query.
    self->m_useBiometricLogin = false;
    Q_EMIT self->useBiometricLoginChanged();
    co_await secureAccess().setBiometricLoginEnabled(false);
}

QCoro::Task<void> PinScreenController::authenticate()
{
    QPointer<PinScreenController> self(this);
    const bool passed = co_await startBiometricAuthenticate();
    if (passed && self)
        self->closeLoginScreen();
}

void PinScreenController::closeLoginScreen()
{
    auto& navigator = NavigationService::navigator();
    // Once only, and only while this screen is still the one on top.
    if (m_left || navigator.topRouteId() != m_routeId)
        return;
    // Set before navigating, so that when the PIN and the biometric check both pass, the second
    // call returns above.
    m_left = true;
    // A lock lying over another page just uncovers it; with nothing below, a replacement is
    // needed.
    if (navigator.canPop()) {
        navigator.pop();
        return;
    }
    // An unset variant or settings without a name lead to the main route.
    const auto next = m_nextRouteSettings.value<RouteSettings>();
    if (!m_nextRouteSettings.isValid() || !next.name) {
        navigator.pushReplacementNamed(QString(routes::main));
        return;
    }
    navigator.pushReplacementNamed(*next.name, next.arguments);
}

} // namespace diary

#include "moc_pin_screen_controller.cpp"
