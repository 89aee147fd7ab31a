#pragma once
#include "secure_access/secure_store.h"

#include <QList>
#include <QMap>
#include <async/completer.h>
#include <optional>

namespace diary {

// A secure store held in memory, for tests: a keyring double that can be locked, have its
// unlock prompt cancelled, go away or be replaced, from any operation on.
class InMemorySecureStore : public SecureStore {
public:
    enum class State {
        open,            // answers found or not found
        locked,          // a locked collection whose unlock prompt cannot open
        promptCancelled, // a locked collection whose unlock prompt the user cancels
        gone,            // no keyring answers
        replaced,        // a new daemon over the same keyring: answers as open, on a new session
    };

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // What is stored, seen without going through the asynchronous interface.
    const QMap<QString, QString>& values() const { return m_values; }
    void put(const QString& key, const QString& value) { m_values.insert(key, value); }

    // The state of the keyring from now on, and the states the next operations meet, one each,
    // before that one again: a keyring locked or stopped at a given step.
    State state = State::open;
    QList<State> next;

    // Operations of that kind throw SecureStoreError, as a locked or missing keyring does.
    bool failReads = false;
    bool failWrites = false; // writes and removals
    // The failures are those of a locked keyring, or of one that does not answer.
    bool failLocked = false;
    bool failUnavailable = false;

    // Reads wait until released, as a keyring whose unlock prompt is up.
    void holdReads() { m_held.emplace(); }
    void releaseReads();

    int writeCount() const { return m_writes; }
    // Unlock prompts shown (each cancelled) and new sessions opened.
    int prompts() const { return m_prompts; }
    int sessions() const { return m_sessions; }

private:
    // Throws as the state the operation meets says.
    void meet(const char* what);

    QMap<QString, QString> m_values;
    std::optional<platform::Completer<platform::Done>> m_held;
    int m_writes = 0;
    int m_prompts = 0;
    int m_sessions = 0;
};

} // namespace diary
