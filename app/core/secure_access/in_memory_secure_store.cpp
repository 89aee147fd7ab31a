#include "in_memory_secure_store.h"

namespace diary {
namespace {

SecureStoreError failure(const InMemorySecureStore& store) {
    using Cause = SecureStoreError::Cause;
    return SecureStoreError(QStringLiteral("Secure store unavailable (test)"),
                            store.failLocked        ? Cause::keyringLocked
                            : store.failUnavailable ? Cause::keyringUnavailable
                                                    : Cause::other);
}

} // namespace

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key) {
    if (failReads)
        throw failure(*this);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> InMemorySecureStore::write(QString key, QString value) {
    ++m_writes;
    if (failWrites)
        throw failure(*this);
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySecureStore::remove(QString key) {
    ++m_writes;
    if (failWrites)
        throw failure(*this);
    m_values.remove(key);
    co_return;
}

} // namespace diary
