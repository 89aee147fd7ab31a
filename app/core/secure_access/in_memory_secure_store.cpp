/*
 * Plays a keyring whose failures a test can script. Each operation first applies the plain fail
 * flags, then meets one scripted or standing state, and touches the map only if neither threw.
 * Reads can also be held back before any of this.
 */
#include "in_memory_secure_store.h"

namespace diary {
namespace {

// With both flags set, locked wins over unavailable.
SecureStoreError failure(const InMemorySecureStore& store) {
    using Cause = SecureStoreError::Cause;
    return SecureStoreError(QStringLiteral("Secure store unavailable (test)"),
                            store.failLocked        ? Cause::keyringLocked
                            : store.failUnavailable ? Cause::keyringUnavailable
                                                    : Cause::other);
}

} // namespace

void InMemorySecureStore::meet(const char* what) {
    // With state open and next holding just locked, the first operation throws and the second
    // succeeds. An operation stopped by failReads or failWrites never gets here and uses up no
    // entry.
    const State met = next.isEmpty() ? state : next.takeFirst();
    using Cause = SecureStoreError::Cause;
    switch (met) {
    case State::open:
        return;
    case State::replaced:
        ++m_sessions;
        return;
    case State::promptCancelled:
        ++m_prompts;
        // The prompt is counted, then the operation fails as for a locked keyring.
        [[fallthrough]];
    case State::locked:
        throw SecureStoreError(
            QStringLiteral("The keyring is locked, could not %1 the PIN (test)").arg(QLatin1String(what)),
            Cause::keyringLocked);
    case State::gone:
        throw SecureStoreError(
            QStringLiteral("Secure store unavailable, could not %1 the PIN (test)").arg(QLatin1String(what)),
            Cause::keyringUnavailable);
    }
}

void InMemorySecureStore::releaseReads() {
    if (!m_held)
        return;
    auto held = std::move(*m_held);
    // Cleared before completing, so a read started by a resumed one does not wait again.
    m_held.reset();
    held.complete({});
}

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key) {
    if (m_held) {
        // A copy, because releaseReads empties m_held while this read is still suspended.
        auto held = *m_held;
        co_await held;
    }
    if (failReads)
        throw failure(*this);
    meet("read");
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> InMemorySecureStore::write(QString key, QString value) {
    // Counts attempts, including those that go on to throw.
    ++m_writes;
    if (failWrites)
        throw failure(*this);
    meet("write");
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySecureStore::remove(QString key) {
    ++m_writes;
    if (failWrites)
        throw failure(*this);
    meet("delete");
    m_values.remove(key);
    co_return;
}

} // namespace diary
