#pragma once
#include <QCoroTask>
#include <QString>
#include <memory>

namespace platform {
class KeyValueStore;
}

namespace plinth {

// The shared kit's own preferences, in the same store as the app's.
class PreferencesService {
public:
    static PreferencesService& instance();

    // Obtains the store on the first call; later calls return at once.
    QCoro::Task<void> init();
    bool isInitialized() const { return m_initialized; }

    bool getBool(const QString& key) const;
    QCoro::Task<void> setBool(const QString& key, bool value);
    qint64 getInt(const QString& key, qint64 defaultValue) const;
    QCoro::Task<void> setInt(const QString& key, qint64 value);

    void resetForTests();

private:
    PreferencesService() = default;
    std::shared_ptr<platform::KeyValueStore> m_store;
    bool m_initialized = false;
};

} // namespace plinth
