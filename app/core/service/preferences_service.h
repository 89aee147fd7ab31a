/*
 * Declares the preferences interface that the rest of the core depends on, and its implementation
 * over a platform key-value store. Callers hold the abstract class, usually through a shared
 * pointer, so another implementation can take the store's place. Getters return plain values at
 * once, while changes return a task that the caller may await to learn of a failed commit.
 */
#pragma once
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {
// A forward declaration is enough, because a shared pointer may hold an incomplete type; only the
// source file needs the full one.
class KeyValueStore;
}

namespace diary {

// Typed access to the key-value preferences. Reads are synchronous and see every
// earlier write at once; a write's task completes when the store has committed it.
class PreferencesService {
public:
    virtual ~PreferencesService() = default;

    // Default arguments follow the static type of the object, not the override that runs. The ones
    // repeated in the implementation must therefore stay equal to these, or the same call would
    // give different results through the two types.
    virtual QString getString(const QString& key, const QString& defaultValue = {}) const = 0;
    virtual qint64 getInt(const QString& key, qint64 defaultValue = 0) const = 0;
    virtual bool getBool(const QString& key, bool defaultValue = false) const = 0;
    // A fresh list the caller may change; nothing is stored until `setStringList`.
    virtual QStringList getStringList(const QString& key) const = 0;

    // Callers pass temporaries such as `key.key()` and may await the task in a later statement, so
    // an implementation must not use these references after its first suspension.
    virtual QCoro::Task<void> setString(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<void> setInt(const QString& key, qint64 value) = 0;
    virtual QCoro::Task<void> setBool(const QString& key, bool value) = 0;
    virtual QCoro::Task<void> setStringList(const QString& key, const QStringList& value) = 0;

    // Tells a missing key from one that holds its default, which the getters cannot do.
    virtual bool containsKey(const QString& key) const = 0;
    virtual QCoro::Task<void> remove(const QString& key) = 0;
    virtual QCoro::Task<void> clear() = 0;
};

class PreferencesServiceImpl : public PreferencesService {
public:
    explicit PreferencesServiceImpl(std::shared_ptr<platform::KeyValueStore> store);

    QString getString(const QString& key, const QString& defaultValue = {}) const override;
    qint64 getInt(const QString& key, qint64 defaultValue = 0) const override;
    bool getBool(const QString& key, bool defaultValue = false) const override;
    QStringList getStringList(const QString& key) const override;

    QCoro::Task<void> setString(const QString& key, const QString& value) override;
    QCoro::Task<void> setInt(const QString& key, qint64 value) override;
    QCoro::Task<void> setBool(const QString& key, bool value) override;
    QCoro::Task<void> setStringList(const QString& key, const QStringList& value) override;

    bool containsKey(const QString& key) const override;
    QCoro::Task<void> remove(const QString& key) override;
    QCoro::Task<void> clear() override;

private:
    const std::shared_ptr<platform::KeyValueStore> m_store;
};

} // namespace diary
