#pragma once
#include "async/completer.h"
#include "async/errors.h"
#include "platform_export.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace platform {

class PLATFORM_EXPORT StoreWriteError : public Exception {
public:
    explicit StoreWriteError(const QString& message, bool diskFull = false);
    // The file system had no room for the file.
    bool diskFull() const { return m_diskFull; }

private:
    bool m_diskFull;
};

// A typed key-value store kept as one JSON object in one file. Reads see every
// write at once; a write's task completes when the file holding it is committed
// (written to a temporary file and renamed over the old one). Writes made in the
// same turn of the event loop are committed together; when that commit fails, each
// of their tasks throws and the store takes them back, holding what the file holds,
// so no later commit carries a value its writer was told was not saved.
class PLATFORM_EXPORT KeyValueStore : public QObject {
    Q_OBJECT
public:
    using Value = std::variant<bool, qint64, double, QString, QStringList>;

    // Loads `path`. A file that cannot be read as a store is moved aside next to it,
    // reported to the error sink, and the store starts empty.
    explicit KeyValueStore(QString path, QObject* parent = nullptr);
    ~KeyValueStore() override;

    // The store of the app's preferences, shared by the app, the kit and the backup engine.
    static std::shared_ptr<KeyValueStore> shared();
    // The native frameworks' user defaults, a file of their own.
    static std::shared_ptr<KeyValueStore> userDefaults();
    // Forgets the shared instances (tests that move the data root).
    static void resetShared();

    const QString& path() const { return m_path; }

    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    QCoro::Task<void> setBool(const QString& key, bool value) { return set(key, value); }
    QCoro::Task<void> setInt(const QString& key, qint64 value) { return set(key, value); }
    // A NaN or infinite value is refused: its task throws StoreWriteError.
    QCoro::Task<void> setDouble(const QString& key, double value) { return set(key, value); }
    QCoro::Task<void> setString(const QString& key, const QString& value) { return set(key, value); }
    QCoro::Task<void> setStringList(const QString& key, const QStringList& value) { return set(key, value); }
    QCoro::Task<void> remove(const QString& key);
    QCoro::Task<void> clear();

    // Completes when everything written so far is committed.
    QCoro::Task<void> flush();
    // Commits now, synchronously (used when the process is about to end).
    void flushNow();

    // The path a corrupt file was moved to at load, if any.
    const QString& movedAsidePath() const { return m_movedAside; }

Q_SIGNALS:
    void corruptFileMovedAside(const QString& movedTo);

private:
    QCoro::Task<void> set(const QString& key, Value value);
    QCoro::Task<void> scheduleCommit();
    void commit();
    void load();
    // Where `key` is in m_values, or -1.
    qsizetype indexOf(const QString& key) const { return m_index.value(key, -1); }
    // `key` takes `value`, in its place or after the last.
    void put(const QString& key, Value value);
    void reindex();

    QString m_path;
    QString m_movedAside;
    std::vector<std::pair<QString, Value>> m_values; // file order is kept
    QHash<QString, qsizetype> m_index; // key to its place in m_values: a file may hold many keys
    bool m_commitScheduled = false;
    // What the file holds, as last loaded or committed.
    std::vector<std::pair<QString, Value>> m_committed;
    std::vector<Completer<Done>> m_waiters;
};

} // namespace platform
