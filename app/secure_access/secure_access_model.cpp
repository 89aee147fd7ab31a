/*
 * Holds the diary's PIN in memory and keeps it in step with the secure store, beside two related
 * settings that live in the preferences. init loads the PIN and moves one still held in plain
 * preferences into the store. Later changes pass through a queue, so the store sees them in the
 * order they were asked for. m_pin is what the app goes by now, m_storedPin what the store is
 * known to hold, and m_pinRequests tells a finished write whether a newer change has replaced it.
 */
#include "secure_access_model.h"

#include "plugin/native_interaction.h"
#include "secure_access/keychain_secure_store.h"
#include "service/analytics_service.h"
#include "service/preference_keys.h"
#include "service/preferences_service.h"

#include <QPointer>
#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {
namespace {

// One key names the PIN both in the secure store and in the plain preferences it is moved out of.
const QString pinKey = prefs::pin.key();

// Completes `done` when the scope ends, however it ends.
struct CompleteOnExit {
    platform::Completer<platform::Done> done;
    ~CompleteOnExit() { done.complete({}); }
};

QCoro::Task<void> setWindowSecureThroughHost(bool enabled) {
    co_await NativeInteraction::instance().setWindowSecureAttribute(enabled);
}

} // namespace

SecureAccessModel::SecureAccessModel(std::shared_ptr<SecureStore> store, QObject* parent)
    : SecureAccessModel(std::move(store), platform::ServiceLocator::instance().get<PreferencesService>(), {},
                        parent) {}

// A null store means the system keychain, and an empty windowSecure means the host's own setter.
// The preferences have no such default and must not be null.
SecureAccessModel::SecureAccessModel(std::shared_ptr<SecureStore> store,
                                     std::shared_ptr<PreferencesService> prefs,
                                     WindowSecureSetter windowSecure, QObject* parent)
    : QObject(parent)
    , m_store(store ? std::move(store) : std::make_shared<KeychainSecureStore>())
    , m_prefs(std::move(prefs))
    , m_windowSecure(windowSecure ? std::move(windowSecure)
                                  : WindowSecureSetter(setWindowSecureThroughHost)) {
    // The first write waits for m_lastWrite like any other, so it has to start out completed or
    // that write would never begin.
    m_lastWrite.complete({});
}

SecureAccessModel::~SecureAccessModel() = default;

// A PIN in the secure store wins over a plain one. With nothing stored and "1234" in the
// preferences, "1234" is written to the store first and dropped from the preferences only after
// that succeeded, so a failure in between loses no PIN.
QCoro::Task<void> SecureAccessModel::init() {
    // The model may be destroyed during any wait below. After a co_await, members are reached only
    // through self, while store and prefs are kept alive by their own copies.
    QPointer<SecureAccessModel> self(this);
    const auto store = m_store;
    const auto prefs = m_prefs;
    const QString plainPin = prefs->getString(pinKey);

    std::optional<QString> stored;
    try {
        stored = co_await store->read(pinKey);
    } catch (const SecureStoreError&) {
        if (plainPin.isEmpty())
            throw;
        // The old plain PIN still locks the diary (and is what a failed change returns to);
        // it moves at a later start.
        if (self) {
            self->m_pin = self->m_storedPin = plainPin;
            Q_EMIT self->changed();
        }
        // A handler cannot co_await, so the report runs as a task of its own.
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
        co_return;
    }

    QString pin = stored.value_or(QString());
    if (pin.isEmpty() && !plainPin.isEmpty()) {
        try {
            co_await store->write(pinKey, plainPin);
        } catch (const SecureStoreError&) {
            // Same as above: keep the plain PIN where it is, and lock with it.
            if (self) {
                self->m_pin = self->m_storedPin = plainPin;
                Q_EMIT self->changed();
            }
            platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
            co_return;
        }
        pin = plainPin;
        if (self)
            self->m_storedPin = pin;
    } else if (self) {
        self->m_storedPin = pin;
    }
    if (!self)
        co_return;
    self->m_pin = pin;
    Q_EMIT self->changed();
    co_await self->dropPlainPin();
}

QString SecureAccessModel::pinRecoveryEmail() const {
    return read(*m_prefs, prefs::pinRecoveryEmail);
}

bool SecureAccessModel::biometricLoginEnabled() const {
    return read(*m_prefs, prefs::biometricLoginEnabled);
}

bool SecureAccessModel::hasBiometricLoginEnabledPreference() const {
    return m_prefs->containsKey(prefs::biometricLoginEnabled.key());
}

// Puts a write at the end of the queue: the caller awaits *previous and completes the returned
// completer when it is finished. It must be called before the caller's first wait, or the queue
// would not follow the order of the calls.
platform::Completer<platform::Done>
SecureAccessModel::enqueueWrite(platform::Completer<platform::Done>* previous) {
    *previous = m_lastWrite;
    m_lastWrite = platform::Completer<platform::Done>();
    return m_lastWrite;
}

QCoro::Task<void> SecureAccessModel::setPin(QString pin) {
    if (pin.isEmpty()) {
        co_await removePin();
        co_return;
    }
    QPointer<SecureAccessModel> self(this);
    const auto store = m_store;
    // Numbers the change. If "1111" is request 1 and "2222" request 2, a failure of the first
    // finds 1 against 2 and leaves "2222" in place. If the second then fails, the PIN returns to
    // m_storedPin.
    const quint64 request = ++m_pinRequests;
    // Shown before it is stored, so the new PIN counts at once; the handler below takes it back if
    // the write fails.
    m_pin = pin;
    Q_EMIT changed();

    platform::Completer<platform::Done> previous;
    CompleteOnExit mine{enqueueWrite(&previous)};
    co_await previous;
    try {
        co_await store->write(pinKey, pin);
    } catch (...) {
        // Back to what the store holds, unless a later change has taken over since.
        if (self && self->m_pinRequests == request && self->m_pin != self->m_storedPin) {
            self->m_pin = self->m_storedPin;
            Q_EMIT self->changed();
        }
        throw;
    }
    if (!self)
        co_return;
    self->m_storedPin = pin;
    co_await self->dropPlainPin();
}

QCoro::Task<void> SecureAccessModel::removePin() {
    QPointer<SecureAccessModel> self(this);
    const auto store = m_store;
    const quint64 request = ++m_pinRequests;

    platform::Completer<platform::Done> previous;
    CompleteOnExit mine{enqueueWrite(&previous)};
    co_await previous;
    // Unlike setPin, the PIN in memory stays until the store has let go of it. A failure here
    // leaves the diary locked with the same PIN.
    co_await store->remove(pinKey);
    if (!self)
        co_return;
    self->m_storedPin.clear();
    // A setPin called during the wait has raised the counter, and its newer PIN must not be
    // cleared.
    if (self->m_pinRequests == request && !self->m_pin.isEmpty()) {
        self->m_pin.clear();
        Q_EMIT self->changed();
    }
    co_await self->dropPlainPin();
}

QCoro::Task<void> SecureAccessModel::dropPlainPin() {
    // A PIN left in plain preferences by a move that failed would come back at the next start.
    if (m_prefs->containsKey(pinKey))
        co_await m_prefs->remove(pinKey);
}

QCoro::Task<void> SecureAccessModel::setPinRecoveryEmail(QString email) {
    // The preferences take the value at once; the task is the commit.
    auto written = m_prefs->setString(prefs::pinRecoveryEmail.key(), email);
    Q_EMIT changed();
    co_await std::move(written);
}

QCoro::Task<void> SecureAccessModel::setBiometricLoginEnabled(bool enabled) {
    auto written = m_prefs->setBool(prefs::biometricLoginEnabled.key(), enabled);
    Q_EMIT changed();
    co_await std::move(written);
}

QCoro::Task<void> SecureAccessModel::clear() {
    // Copied first, because the model may be gone once removePin returns. If removePin throws, the
    // window attribute is left as it is.
    const auto windowSecure = m_windowSecure;
    co_await removePin();
    co_await windowSecure(false);
}

} // namespace diary
