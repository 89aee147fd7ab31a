#pragma once
#include <QCoroTask>
#include <QString>
#include <async/errors.h>
#include <optional>

namespace diary {

// A write, read or delete of the secure store that did not happen. Its text never holds the
// secret itself.
class SecureStoreError : public platform::Exception {
public:
    enum class Cause {
        other,
        // The keyring refused because it is locked (its unlock prompt was cancelled or could
        // not open); unlocking it and trying again can succeed.
        keyringLocked,
        // No keyring answered (none runs, or it went away and a new session failed as well).
        keyringUnavailable,
    };

    explicit SecureStoreError(const QString& message, Cause cause = Cause::other)
        : Exception(message.toStdString())
        , m_cause(cause) {}

    bool isKeyringLocked() const { return m_cause == Cause::keyringLocked; }
    bool isKeyringUnavailable() const { return m_cause == Cause::keyringUnavailable; }

private:
    Cause m_cause;
};

// A PIN is set for the data folder, but the keyring gave none back or could not be read
// (typically a locked keyring whose unlock prompt could not open). The diary must not open.
class LockedKeyringError : public SecureStoreError {
public:
    explicit LockedKeyringError(const QString& reason);
};

// The platform's secure key-value store (the keychain). Every operation completes once the
// store has answered; a failure throws SecureStoreError, never falls back to plain storage.
// Each answer is one of four: found, not found, locked (the unlock prompt cancelled or unable
// to open) and no keyring; a locked keyring is never taken for one without the key.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The value under `key` (found), none when the key is absent (not found); a locked or
    // missing keyring throws.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Completes once no value is left under `key`, so removing an absent key succeeds; a key
    // that a locked keyring may still hold throws keyringLocked.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace diary
