#include "secure_access_model.h"

#include "host_channels/native_interaction.h"
#include "secure_access/folder_pin_entry.h"
#include "secure_access/keychain_secure_store.h"
#include "service/analytics_service.h"
#include "service/preference_keys.h"
#include "service/preferences_service.h"

#include <QDir>
#include <QPointer>
#include <utility>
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
                         "is locked or unavailable (%1). Unlock the keyring (or start it, when none runs in "
                         "this session), then start the diary again.")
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
        const FolderPinEntry::Found read = co_await entry->read(*store);
        found.pin = read.pin;
    } catch (...) {
        found.error = std::current_exception();
    }
    co_return found;
}

void SecureAccessModel::startReadingPin() {
    if (!m_reading)
        m_reading.emplace(readStoredPin(m_entry, m_store));
}

SecureAccessModel::StartDecision SecureAccessModel::decideAtStart(bool marked, bool plainPin, KeyringAnswer answer) {
    switch (answer) {
    case KeyringAnswer::found:
        return StartDecision::lockWithStored;
    case KeyringAnswer::notFound:
        return plainPin ? StartDecision::movePlainAndLock : marked ? StartDecision::openPinLost : StartDecision::open;
    case KeyringAnswer::unusable:
        return plainPin ? StartDecision::lockWithPlain : marked ? StartDecision::refuse : StartDecision::open;
    case KeyringAnswer::idDamaged:
        return plainPin ? StartDecision::lockWithPlain
                        : marked ? StartDecision::refuseDamagedId : StartDecision::openWithNewId;
    }
    return StartDecision::refuse;
}

QCoro::Task<void> SecureAccessModel::init() {
    QPointer<SecureAccessModel> self(this);
    const QString plainPin = m_prefs->getString(pinKey);
    const bool marked = m_prefs->getBool(pinSetKey);

    QCoro::Task<StoredPin> reading = m_reading ? std::move(*m_reading) : readStoredPin(m_entry, m_store);
    m_reading.reset();
    setReadingKeyring(true);
    StoredPin found = co_await std::move(reading);
    if (!self)
        co_return;
    setReadingKeyring(false);
    QCoro::Task<void> applying = applyAtStart(std::move(found), plainPin, marked);
    co_await std::move(applying);
}

QCoro::Task<void> SecureAccessModel::applyAtStart(StoredPin found, QString plainPin, bool marked) {
    QPointer<SecureAccessModel> self(this);
    const auto store = m_store;
    const auto entry = m_entry;
    const auto prefs = m_prefs;
    const auto logFailure = [](std::exception_ptr failure) {
        platform::spawn(AnalyticsService::instance().logException(failure));
    };

    KeyringAnswer answer = KeyringAnswer::notFound;
    QString reason;
    QString damagedPath;
    if (found.error) {
        try {
            std::rethrow_exception(found.error);
        } catch (const FolderIdDamagedError& error) {
            answer = KeyringAnswer::idDamaged;
            reason = QString::fromUtf8(error.what());
            damagedPath = error.path();
        } catch (const SecureStoreError& error) {
            answer = KeyringAnswer::unusable;
            reason = QString::fromUtf8(error.what());
        }
        // Anything else is no answer of the keyring: the start fails with it.
    } else if (found.pin && !found.pin->isEmpty()) {
        answer = KeyringAnswer::found;
    }

    QString pin;
    switch (decideAtStart(marked, !plainPin.isEmpty(), answer)) {
    case StartDecision::lockWithStored:
        pin = *found.pin;
        break;
    case StartDecision::lockWithPlain:
        // The old plain PIN still locks the diary (and is what a failed change returns to).
        pin = plainPin;
        logFailure(found.error);
        break;
    case StartDecision::movePlainAndLock:
        pin = plainPin;
        try {
            const QString key = co_await entry->keyForWrite(*store);
            co_await store->write(key, plainPin);
        } catch (const SecureStoreError&) {
            // It stays where it is, and locks from there; it moves at a later start.
            logFailure(std::current_exception());
            if (self) {
                self->m_pin = self->m_storedPin = plainPin;
                Q_EMIT self->changed();
            }
            co_return;
        }
        break;
    case StartDecision::open:
        if (found.error) {
            // No PIN was set in this folder: without a keyring it stays without one (and setting
            // one fails with the keyring's reason). A log line, not a failure at every start.
            platform::spawn(AnalyticsService::instance().log(QStringLiteral("No keyring, no PIN: ") + reason));
        }
        break;
    case StartDecision::openPinLost:
        if (self)
            self->m_startNotice = StartNotice{
                QStringLiteral("The PIN was not found"),
                QStringLiteral("This diary's PIN was not found in the keyring, so the diary opened without it. Set "
                               "a PIN again in Settings, Password (PIN).")};
        break;
    case StartDecision::openWithNewId:
        entry->replaceDamagedId();
        if (self)
            self->m_startNotice = StartNotice{
                QStringLiteral("The keyring id was made anew"),
                QStringLiteral("The file %1 was damaged. No PIN was set for this diary, so it opened as usual and "
                               "the file was made anew.")
                    .arg(QDir::toNativeSeparators(damagedPath))};
        break;
    case StartDecision::refuse:
        throw LockedKeyringError(reason);
    case StartDecision::refuseDamagedId:
        throw SecureStoreError(
            QStringLiteral("A PIN protects this diary, but the file that names its keyring entry, %1, is damaged, "
                           "so the PIN cannot be found. Put that file back from a copy of this data folder, then "
                           "start the diary again. Without a copy, delete the file: the diary then opens without "
                           "its PIN, and you can set a new one.")
                .arg(QDir::toNativeSeparators(damagedPath)));
    }
    if (!self)
        co_return;
    self->m_storedPin = pin;
    self->m_pin = pin;
    // The keyring still holds a PIN that the settings do not know of (they were wiped, or a
    // PIN was being set when the app stopped): it locks, and the lock screen says why.
    self->m_pinFoundWithoutMark = answer == KeyringAnswer::found && !marked;
    Q_EMIT self->changed();
    // The mark follows what the keyring holds. The diary opens even when it cannot be written.
    try {
        if (!pin.isEmpty() && !marked)
            co_await self->markPinSet(true);
        else if (pin.isEmpty() && marked)
            co_await self->markPinSet(false);
        if (self && answer != KeyringAnswer::unusable && answer != KeyringAnswer::idDamaged)
            co_await self->dropPlainPin();
    } catch (const std::exception&) {
        logFailure(std::current_exception());
    }
}

std::optional<SecureAccessModel::StartNotice> SecureAccessModel::takeStartNotice() {
    return std::exchange(m_startNotice, std::nullopt);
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

// The mark goes before the PIN and comes back after it, so that whatever stops half-way leaves
// either a mark without a PIN (the next start opens and says the PIN is gone) or the PIN with
// its mark, never a PIN that a start meeting a locked keyring would not ask for.
QCoro::Task<void> SecureAccessModel::setPin(QString pin) {
    if (pin.isEmpty()) {
        co_await removePin();
        co_return;
    }
    QPointer<SecureAccessModel> self(this);
    const auto store = m_store;
    const auto entry = m_entry;
    const auto prefs = m_prefs;
    const quint64 request = ++m_pinRequests;
    m_pin = pin;
    Q_EMIT changed();

    platform::Completer<platform::Done> previous;
    CompleteOnExit mine{enqueueWrite(&previous)};
    co_await previous;
    const bool markedBefore = prefs->getBool(pinSetKey);
    std::exception_ptr failure;
    try {
        if (!markedBefore)
            co_await prefs->setBool(pinSetKey, true);
        const QString key = co_await entry->keyForWrite(*store);
        co_await store->write(key, pin);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // No PIN is stored where none was: the mark this write added goes again (when its own
        // commit failed, the store has taken it back already).
        if (!markedBefore && (!self || self->m_storedPin.isEmpty())) {
            try {
                co_await prefs->remove(pinSetKey);
            } catch (...) {
                // The next start finds no PIN under the mark, opens and says so.
            }
        }
        // Back to what the store holds, unless a later change has taken over since.
        if (self && self->m_pinRequests == request && self->m_pin != self->m_storedPin) {
            self->m_pin = self->m_storedPin;
            Q_EMIT self->changed();
        }
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;
    self->m_storedPin = pin;
    self->m_pinFoundWithoutMark = false;
    co_await self->dropPlainPin();
}

// The PIN goes before its mark, and comes back when the mark cannot go: a removal stopped
// half-way leaves a mark without a PIN, which the next start clears and says so.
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
    const QString storedPin = m_storedPin;
    const bool hadPin = !storedPin.isEmpty() || prefs->getBool(pinSetKey);
    // The keyring first: until it has dropped the PIN nothing else changes, so a locked or
    // missing keyring leaves the PIN, its mark and the lock as they were.
    QString key;
    std::exception_ptr failure;
    try {
        key = co_await entry->keyForWrite(*store);
        co_await store->remove(key);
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
    std::exception_ptr unmarked;
    try {
        if (prefs->containsKey(pinSetKey))
            co_await prefs->remove(pinSetKey);
    } catch (...) {
        unmarked = std::current_exception();
    }
    if (unmarked) {
        // The mark stays, as the file still holds it (the store took the failed removal back):
        // so does the PIN under it, as far as the keyring takes it back.
        try {
            co_await prefs->setBool(pinSetKey, true);
        } catch (...) {
        }
        if (!storedPin.isEmpty() && !key.isEmpty()) {
            try {
                co_await store->write(key, storedPin);
            } catch (...) {
            }
        }
        std::rethrow_exception(unmarked);
    }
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

QCoro::Task<void> SecureAccessModel::checkKeyringAnswers() {
    if (m_storedPin.isEmpty() && !m_prefs->getBool(pinSetKey))
        co_return;
    const auto store = m_store;
    const auto entry = m_entry;
    const QString key = co_await entry->keyForWrite(*store);
    co_await store->read(key);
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
