/*
 * Puts one process-wide object in front of the shared key-value store. init() has to run before
 * any getter or setter, since they use m_store without checking it.
 */
#include "preferences_service.h"

#include <storage/key_value_store.h>

namespace plinth {

PreferencesService& PreferencesService::instance()
{
    static PreferencesService service;
    return service;
}

QCoro::Task<void> PreferencesService::init()
{
    if (m_initialized)
        co_return;
    m_initialized = true;
    m_store = platform::KeyValueStore::shared();
}

// A missing key reads as false and cannot be told from a stored false.
bool PreferencesService::getBool(const QString& key) const { return m_store->getBool(key).value_or(false); }

QCoro::Task<void> PreferencesService::setBool(const QString& key, bool value) { return m_store->setBool(key, value); }

qint64 PreferencesService::getInt(const QString& key, qint64 defaultValue) const
{
    return m_store->getInt(key).value_or(defaultValue);
}

QCoro::Task<void> PreferencesService::setInt(const QString& key, qint64 value) { return m_store->setInt(key, value); }

void PreferencesService::resetForTests()
{
    // Drops only this object's hold on the store; the next init() obtains it again.
    m_store.reset();
    m_initialized = false;
}

} // namespace plinth
