/*
 * Keeps one process-wide table from type to ready object or factory; lookup() serves the typed
 * get().
 */
#include "service_locator.h"

namespace platform {

UnregisteredServiceError::UnregisteredServiceError(const std::string& type)
    : Exception("No service registered for type " + type)
{
}

ServiceLocator& ServiceLocator::instance()
{
    static ServiceLocator locator;
    return locator;
}

void ServiceLocator::add(std::type_index type, Entry entry, std::string label)
{
    // Registering a type again replaces its entry, yet its label is appended once more.
    m_entries[type] = std::move(entry);
    m_order.push_back(std::move(label));
}

std::shared_ptr<void> ServiceLocator::lookup(std::type_index type) const
{
    const auto it = m_entries.find(type);
    if (it == m_entries.end())
        throw UnregisteredServiceError(type.name());
    // A factory, when set, goes before the singleton.
    if (it->second.factory)
        return it->second.factory();
    return it->second.singleton;
}

void ServiceLocator::reset()
{
    m_entries.clear();
    m_order.clear();
}

} // namespace platform
