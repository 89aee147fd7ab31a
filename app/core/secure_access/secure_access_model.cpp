#include "secure_access_model.h"

#include "host_channels/native_interaction.h"
#include "secure_access/folder_pin_entry.h"
#include "secure_access/keychain_secure_store.h"
#include "service/analytics_service.h"
#include "service/preference_keys.h"
#include "service/preferences_service.h"

#include <QPointer>
#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {
namespace {

// The plain PIN of old versions, in the preferences.
const QString pinKey = prefs::pin.key();
// Says that a PIN is set, without the PIN: a keyring that gives nothing back then means a
// locked keyring, not a diary without a PIN.
const QString pinSetKey = QStringLiteral("isPinSet");

// Completes `done` when the scope ends, however it ends.
struct CompleteOnExit {
    platform::Completer<platform::Done> done;
    ~CompleteOnExit() { done.complete({}); }
};

QCoro::Task<void> setWindowSecureThroughHost(bool enabled) {
    co_await NativeInteraction::instance().setWindowSecureAttribute(enabled);
}

} // namespace

// A read started before the model: the store and entry it reads with, and the read itself.
struct SecureAccessModel::AppPinRead {
    std::shared_ptr<SecureStore> store;
    std::shared_ptr<FolderPinEntry> entry;
    std::optional<QCoro::Task<StoredPin>> reading;
};

// Lives as long as the process (a read may still be running when it ends).
SecureAccessModel::AppPinRead*& SecureAccessModel::appPinRead() {
    static AppPinRead* read = nullptr;
    return read;
}

void SecureAccessModel::startReadingAppPin() {
    if (appPinRead())
        return;
    auto* read = new AppPinRead{std::make_shared<KeychainSecureStore>(),
                                std::make_shared<FolderPinEntry>(FolderPinEntry::forAppData()), std::nullopt};
    read->reading.emplace(readStoredPin(read->entry, read->store));
    appPinRead() = read;
}

LockedKeyringError::LockedKeyringError(const QString& reason)
    : SecureStoreError(
          QStringLiteral("A PIN protects this diary, but the keyring did not give it back: the keyring "
                         "is locked or unavailable (%1). Unlock the keyring, then start the diary again.")
              .arg(reason)) {}

SecureAccessModel::SecureAccessModel(std::shared_ptr<SecureStore> store, QObject* parent)
    : SecureAccessModel(std::move(store), platform::ServiceLocator::instance().get<PreferencesService>(), {},
                        nullptr, parent) {}

SecureAccessModel::SecureAccessModel(std::shared_ptr<SecureStore> store,
                                     std::shared_ptr<PreferencesService> prefs,
                                     WindowSecureSetter windowSecure, std::shared_ptr<FolderPinEntry> entry,
                                     QObject* parent)
    : QObject(parent)
    , m_store(store ? store : std::make_shared<KeychainSecureStore>())
    , m_prefs(std::move(prefs))
    , m_entry(entry ? entry : std::make_shared<FolderPinEntry>(FolderPinEntry::forAppData()))
    , m_windowSecure(windowSecure ? std::move(windowSecure)
                                  : WindowSecureSetter(setWindowSecureThroughHost)) {
    m_lastWrite.complete({});
    if (!store && !entry && appPinRead() && appPinRead()->reading) {
        m_store = appPinRead()->store;
        m_entry = appPinRead()->entry;
        m_reading = std::move(appPinRead()->reading);
        appPinRead()->reading.reset();
    }
}

SecureAccessModel::~SecureAccessModel() = default;

QCoro::Task<SecureAccessModel::StoredPin> SecureAccessModel::readStoredPin(std::shared_ptr<FolderPinEntry> entry,
                                                                          std::shared_ptr<SecureStore> store) {
    StoredPin found;
    try {
        found.key = co_await entry->key(*store);
        found.pin = co_await store->read(found.key);
    } catch (...) {
        found.error = std::current_exception();
    }
    co_return found;
}

void SecureAccessModel::startReadingPin() {
    if (!m_reading)
        m_reading.emplace(readStoredPin(m_entry, m_store));
}

QCoro::Task<void> SecureAccessModel::init() {
    QPointer<SecureAccessModel> self(this);
    const auto store = m_store;
    const auto prefs = m_prefs;
    const auto entry = m_entry;
    const QString plainPin = prefs->getString(pinKey);
    const bool pinSet = prefs->getBool(pinSetKey);

    QCoro::Task<StoredPin> reading = m_reading ? std::move(*m_reading) : readStoredPin(entry, store);
    m_reading.reset();
    setReadingKeyring(true);
    const StoredPin found = co_await std::move(reading);
    if (self)
        self->setReadingKeyring(false);
    const QString key = found.key;
    const std::optional<QString> stored = found.pin;
    try {
        if (found.error)
            std::rethrow_exception(found.error);
    } catch (const SecureStoreError& error) {
        if (plainPin.isEmpty()) {
            if (pinSet && !dynamic_cast<const LockedKeyringError*>(&error))
                throw LockedKeyringError(QString::fromStdString(error.what()));
            // Unknown whether a PIN exists while a shared entry of old may still be waiting.
            if (pinSet || key.isEmpty())
                throw;
            // No PIN was ever set in this folder: without a keyring it stays without one (and
            // setting one fails with the keyring's reason). Nothing went wrong yet: a log line,
            // not a failure toast at every start.
            platform::spawn(AnalyticsService::instance().log(
                QStringLiteral("No keyring, no PIN: ") + QString::fromStdString(error.what())));
            co_return;
        }
        // The old plain PIN still locks the diary (and is what a failed change returns to);
        // it moves at a later start.
        if (self) {
            self->m_pin = self->m_storedPin = plainPin;
            Q_EMIT self->changed();
        }
        platform::spawn(AnalyticsService::instance().logException(std::current_exception()));
        co_return;
    }

    QString pin = stored.value_or(QString());
    const bool moved = pin.isEmpty() && !plainPin.isEmpty();
    if (moved) {
        try {
            co_await store->write(key, plainPin);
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
    } else if (pin.isEmpty() && pinSet) {
        throw LockedKeyringError(QStringLiteral("no entry for this data folder"));
    }
    if (!self)
        co_return;
    self->m_storedPin = pin;
    self->m_pin = pin;
    // The keyring still holds a PIN that the settings do not know of (they were wiped, or a
    // removal ended half-way): it locks, and the lock screen says why.
    self->m_pinFoundWithoutMark = !pin.isEmpty() && !pinSet && !moved;
    Q_EMIT self->changed();
    // A PIN found without the mark (moved here, or written just before a crash) gets it now.
    if (!pin.isEmpty() && !pinSet)
        co_await self->markPinSet(true);
    if (self)
        co_await self->dropPlainPin();
}

void SecureAccessModel::setReadingKeyring(bool reading) {
    if (m_readingKeyring == reading)
        return;
    m_readingKeyring = reading;
    Q_EMIT readingKeyringChanged();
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
    const auto entry = m_entry;
    const quint64 request = ++m_pinRequests;
    m_pin = pin;
    Q_EMIT changed();

    platform::Completer<platform::Done> previous;
    CompleteOnExit mine{enqueueWrite(&previous)};
    co_await previous;
    try {
        co_await store->write(co_await entry->key(*store), pin);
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
    co_await self->markPinSet(true);
    if (self)
        co_await self->dropPlainPin();
}

QCoro::Task<void> SecureAccessModel::removePin() {
    QPointer<SecureAccessModel> self(this);
    const auto store = m_store;
    const auto entry = m_entry;
    const quint64 request = ++m_pinRequests;

    platform::Completer<platform::Done> previous;
    CompleteOnExit mine{enqueueWrite(&previous)};
    co_await previous;
    if (!self)
        co_return;
    const auto prefs = m_prefs;
    const bool hadPin = !m_storedPin.isEmpty() || prefs->getBool(pinSetKey);
    // The keyring first: until it has dropped the PIN nothing else changes, so a locked or
    // missing keyring leaves the PIN, its mark and the lock as they were.
    std::exception_ptr failure;
    try {
        co_await store->remove(co_await entry->key(*store));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (hadPin)
            std::rethrow_exception(failure);
        // Nothing was set here: the keyring had nothing of this folder's to drop.
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            platform::spawn(AnalyticsService::instance().log(QStringLiteral("No PIN to remove: ") +
                                                             QString::fromUtf8(error.what())));
        } catch (...) {
        }
    }
    if (prefs->containsKey(pinSetKey))
        co_await prefs->remove(pinSetKey);
    if (!self)
        co_return;
    self->m_storedPin.clear();
    self->m_pinFoundWithoutMark = false;
    if (self->m_pinRequests == request && !self->m_pin.isEmpty()) {
        self->m_pin.clear();
        Q_EMIT self->changed();
    }
    co_await self->dropPlainPin();
}

QCoro::Task<void> SecureAccessModel::markPinSet(bool set) {
    if (set)
        co_await m_prefs->setBool(pinSetKey, true);
    else if (m_prefs->containsKey(pinSetKey))
        co_await m_prefs->remove(pinSetKey);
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
    const auto windowSecure = m_windowSecure;
    co_await removePin();
    co_await windowSecure(false);
}

} // namespace diary

#include "moc_secure_access_model.cpp"
