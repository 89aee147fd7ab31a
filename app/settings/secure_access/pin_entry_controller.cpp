/*
 * Runs the steps the PIN screens share. A change in the PinController reaches onPinChanged, which
 * hands a complete entry to the screen's own onFourDigits; that answers through takeFirstPin,
 * reject, setPage or saveAndClose. The delayed steps run as coroutines that hold the controller by
 * QPointer and check it again after a wait, because the page can go away meanwhile.
 */
#include "pin_entry_controller.h"
#include "pin_write_failure.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "navigation/navigator.h"
#include "routes/route_names.h"
#include "secure_access/secure_access_model.h"
#include "secure_access/secure_access_validator.h"
#include "service/analytics_service.h"
#include "common/diary_toast.h"
#include "settings/settings_screen_helpers.h"

#include <async/spawn.h>
#include <time/clock.h>

namespace diary {

PinEntryController::PinEntryController(QObject* parent)
    : QObject(parent)
    , m_pin(new PinController(this))
{
    connect(m_pin, &PinController::changed, this, &PinEntryController::onPinChanged);
}

SecureAccessModel& PinEntryController::model() const
{
    return *settings_screens::models().get<SecureAccessModel>();
}

void PinEntryController::onPinChanged()
{
    // On page 1 the digits are ignored, so a late change of the entry cannot restart the PIN step
    // behind the e-mail form.
    if (m_page == 0 && m_pin->isPinValid())
        onFourDigits(m_pin->value());
}

void PinEntryController::setEmail(QString email)
{
    // Blanks go from the middle too, not just the ends: "a b" becomes "ab".
    email.remove(QLatin1Char(' '));
    if (email == m_email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
}

bool PinEntryController::emailValid() const
{
    return SecureAccessValidator::isEmailValid(m_email);
}

void PinEntryController::forgotPinTapped()
{
    NavigationService::navigator().pushNamed(QString(routes::recoverPin));
}

void PinEntryController::setPage(int page)
{
    if (m_page == page)
        return;
    m_page = page;
    Q_EMIT stateChanged();
}

void PinEntryController::pop()
{
    // Once removed() has run, another page may be on top, and a pop would take that one off.
    if (isOpen())
        NavigationService::navigator().pop();
}

QCoro::Task<bool> PinEntryController::pause(QPointer<PinEntryController> self)
{
    // False means the controller was destroyed or its page removed during the 200 ms; after true,
    // the caller may use self until its next wait.
    co_await platform::TimerSource::current().sleep(std::chrono::milliseconds(settleMs));
    co_return self && self->isOpen();
}

void PinEntryController::takeFirstPin(const QString& digits, std::function<void(const QString&)> keep)
{
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, while captures would end with the temporary lambda.
    platform::spawn([](QPointer<PinEntryController> self, QString digits,
                       std::function<void(const QString&)> keep) -> QCoro::Task<void> {
        if (!co_await pause(self))
            co_return;
        // The title may depend on the kept digits, so they are handed over before notifyState
        // makes QML read it again.
        keep(digits);
        self->m_pin->clear();
        self->notifyState();
    }(this, digits, std::move(keep)));
}

void PinEntryController::reject()
{
    // Centred, it would hide the dots it is about.
    DiaryToast::showFailToast(AppLocalizations::externalStrings()->messageWrongPassword(), std::nullopt,
                              ToastHost::Top);
    platform::spawn([](QPointer<PinEntryController> self) -> QCoro::Task<void> {
        if (co_await pause(self))
            self->m_pin->clear();
    }(this));
}

QCoro::Task<void> PinEntryController::saveAndClose(QPointer<PinEntryController> self, QCoro::Task<void> store)
{
    if (!self || self->m_busy)
        co_return;
    self->m_busy = true;
    std::exception_ptr failure;
    try {
        co_await std::move(store);
    } catch (...) {
        // The exception is carried out of the handler because C++ allows no co_await inside a
        // catch block.
        failure = std::current_exception();
    }
    if (failure) {
        // The model kept the previous value; the report shows why.
        co_await reportPinNotStored(failure);
        if (self)
            self->m_busy = false;
        co_return;
    }
    // The value is stored by now, so the toast appears even when the screen has gone; only the pop
    // needs the controller.
    DiaryToast::showSuccessToast(AppLocalizations::externalStrings()->messageSuccessfullySaved());
    if (self) {
        self->m_busy = false;
        self->pop();
    }
}

} // namespace diary

#include "moc_pin_entry_controller.cpp"
