#pragma once
#include "secure_access/secure_store.h"

#include <QMap>

namespace diary {

// A secure store held in memory, for tests: it can be told to fail its next operations.
class InMemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // What is stored, seen without going through the asynchronous interface.
    const QMap<QString, QString>& values() const { return m_values; }
    void put(const QString& key, const QString& value) { m_values.insert(key, value); }

    // Operations of that kind throw SecureStoreError, as a locked or missing keyring does.
    bool failReads = false;
    bool failWrites = false; // writes and removals
    // The failures are those of a locked keyring, or of one that does not answer.
    bool failLocked = false;
    bool failUnavailable = false;

    int writeCount() const { return m_writes; }

private:
    QMap<QString, QString> m_values;
    int m_writes = 0;
};

} // namespace diary
