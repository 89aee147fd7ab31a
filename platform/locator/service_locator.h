#pragma once
#include "async/errors.h"
#include "platform_export.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class PLATFORM_EXPORT UnregisteredServiceError : public Exception {
public:
    explicit UnregisteredServiceError(const std::string& type);
};

// Maps a type to one ready-made object (singleton) or to a factory called on every lookup.
// One object may stand under several types. Lookups of unregistered types are faults.
class PLATFORM_EXPORT ServiceLocator {
public:
    static ServiceLocator& instance();

    template <typename T>
    void registerSingleton(std::shared_ptr<T> object, std::string label = {})
    {
        add(typeid(T), Entry{std::static_pointer_cast<void>(std::move(object)), {}}, label.empty() ? typeid(T).name() : label);
    }

    template <typename T>
    void registerFactory(std::function<std::shared_ptr<T>()> factory, std::string label = {})
    {
        add(typeid(T), Entry{{}, [f = std::move(factory)] { return std::static_pointer_cast<void>(f()); }},
            label.empty() ? typeid(T).name() : label);
    }

    template <typename T>
    std::shared_ptr<T> get() const
    {
        return std::static_pointer_cast<T>(lookup(typeid(T)));
    }

    template <typename T>
    bool isRegistered() const
    {
        return m_entries.count(typeid(T)) != 0;
    }

    // Labels in the order of registration; start-up's order is checked against it.
    const std::vector<std::string>& registrationOrder() const { return m_order; }

    // Drops everything (tests start from a clean registry).
    void reset();

private:
    struct Entry {
        std::shared_ptr<void> singleton;
        std::function<std::shared_ptr<void>()> factory;
    };
    void add(std::type_index type, Entry entry, std::string label);
    std::shared_ptr<void> lookup(std::type_index type) const;

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::string> m_order;
};

} // namespace platform
