#include "in_memory_secure_store.h"

namespace diary {

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key) {
    if (failReads)
        throw SecureStoreError(QStringLiteral("Secure store unavailable (test)"), failLocked);
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> InMemorySecureStore::write(QString key, QString value) {
    ++m_writes;
    if (failWrites)
        throw SecureStoreError(QStringLiteral("Secure store unavailable (test)"), failLocked);
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySecureStore::remove(QString key) {
    ++m_writes;
    if (failWrites)
        throw SecureStoreError(QStringLiteral("Secure store unavailable (test)"), failLocked);
    m_values.remove(key);
    co_return;
}

} // namespace diary
