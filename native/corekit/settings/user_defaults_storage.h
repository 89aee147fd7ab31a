#pragma once
#include "foundation/user_defaults.h"
#include "foundation/value_conversion.h"
#include "settings/value_publisher.h"

namespace corekit {

// One stored setting of kind T: reads the store's object under `key` (the default when absent or
// of another kind); a write stores the value and then publishes it. Copies share the publisher.
template <typename T> class UserDefaultsStorage {
public:
    UserDefaultsStorage(QString key, T defaultValue,
                        std::shared_ptr<UserDefaults> storage = UserDefaults::standard())
        : m_key(std::move(key))
        , m_defaultValue(std::move(defaultValue))
        , m_storage(std::move(storage)) {}

    T wrappedValue() const { return convert::to<T>(m_storage->object(m_key)).value_or(m_defaultValue); }

    void setWrappedValue(const T& value) {
        m_storage->set(m_key, QVariant::fromValue(value));
        m_publisher.send(value);
    }

    // Read once, change, write once: subscribers see one value.
    template <typename F> void modify(F&& change) {
        T value = wrappedValue();
        change(value);
        setWrappedValue(value);
    }

    ValuePublisher<T> projectedValue() const { return ValuePublisher<T>(m_publisher); }

    const QString& key() const { return m_key; }
    const T& defaultValue() const { return m_defaultValue; }
    const std::shared_ptr<UserDefaults>& storage() const { return m_storage; }

private:
    QString m_key;
    T m_defaultValue;
    std::shared_ptr<UserDefaults> m_storage;
    ValueSubject<T> m_publisher;
};

} // namespace corekit
