/*
 * Forwards typed reads and writes to the shared key-value store, with reads answering at once and
 * writes returning a task.
 */
#include "backup_preferences.h"

#include <storage/key_value_store.h>

namespace backup::preferences {
namespace {
platform::KeyValueStore& store() {
    // Looked up on each call and dereferenced unchecked, so the shared store must exist before any
    // accessor is used.
    return *platform::KeyValueStore::shared();
}
} // namespace

bool getBool(const QString& key, bool defaultValue) {
    return store().getBool(key).value_or(defaultValue);
}
// Absence is passed on because callers choose different defaults: 0 for the sync time, -1 for the
// error index.
std::optional<qint64> getInt(const QString& key) {
    return store().getInt(key);
}
QStringList getStringList(const QString& key) {
    return store().getStringList(key).value_or(QStringList());
}
QString getString(const QString& key) {
    return store().getString(key).value_or(QString());
}
QCoro::Task<void> setBool(const QString& key, bool value) {
    return store().setBool(key, value);
}
QCoro::Task<void> setInt(const QString& key, qint64 value) {
    return store().setInt(key, value);
}
QCoro::Task<void> setStringList(const QString& key, const QStringList& value) {
    return store().setStringList(key, value);
}
QCoro::Task<void> setString(const QString& key, const QString& value) {
    return store().setString(key, value);
}

} // namespace backup::preferences
