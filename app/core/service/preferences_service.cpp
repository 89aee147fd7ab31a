/*
 * Implements the preferences interface as a thin layer over a platform key-value store. Getters
 * turn the store's optional result into a plain value by filling in a default, and setters hand
 * back the store's own task. The `read` functions at the end unpack a key entry into a name and a
 * default for the matching getter. No value is cached here, so each read asks the store.
 */
#include "preferences_service.h"

#include <storage/key_value_store.h>

namespace diary {

// The store must not be null: the methods dereference it without a check.
PreferencesServiceImpl::PreferencesServiceImpl(std::shared_ptr<platform::KeyValueStore> store)
    : m_store(std::move(store))
{
}

QString PreferencesServiceImpl::getString(const QString& key, const QString& defaultValue) const
{
    // The default stands in only when the store returns no value. A stored 0, false or empty text
    // is a value and is returned as it is, here and in the getters below.
    return m_store->getString(key).value_or(defaultValue);
}

qint64 PreferencesServiceImpl::getInt(const QString& key, qint64 defaultValue) const
{
    return m_store->getInt(key).value_or(defaultValue);
}

bool PreferencesServiceImpl::getBool(const QString& key, bool defaultValue) const
{
    return m_store->getBool(key).value_or(defaultValue);
}

QStringList PreferencesServiceImpl::getStringList(const QString& key) const
{
    return m_store->getStringList(key).value_or(QStringList());
}

QCoro::Task<void> PreferencesServiceImpl::setString(const QString& key, const QString& value)
{
    // The task is passed on without being awaited here, so a failed write reaches whoever awaits
    // it.
    return m_store->setString(key, value);
}

QCoro::Task<void> PreferencesServiceImpl::setInt(const QString& key, qint64 value) { return m_store->setInt(key, value); }

QCoro::Task<void> PreferencesServiceImpl::setBool(const QString& key, bool value) { return m_store->setBool(key, value); }

QCoro::Task<void> PreferencesServiceImpl::setStringList(const QString& key, const QStringList& value)
{
    return m_store->setStringList(key, value);
}

bool PreferencesServiceImpl::containsKey(const QString& key) const { return m_store->contains(key); }

QCoro::Task<void> PreferencesServiceImpl::remove(const QString& key) { return m_store->remove(key); }

QCoro::Task<void> PreferencesServiceImpl::clear() { return m_store->clear(); }

} // namespace diary

#include "preference_keys.h"

namespace diary {
QString read(const PreferencesService& prefs, const prefs::StringKey& key)
{
    return prefs.getString(key.key(), key.defaultValue());
}
qint64 read(const PreferencesService& prefs, const prefs::IntKey& key) { return prefs.getInt(key.key(), key.defaultValue); }
bool read(const PreferencesService& prefs, const prefs::BoolKey& key) { return prefs.getBool(key.key(), key.defaultValue); }
} // namespace diary
