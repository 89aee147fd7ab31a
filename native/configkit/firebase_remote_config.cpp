/*
 * Reads configuration values through a shared service and turns a load request into a single
 * completion call. The constructor writes the fetch interval and defaults into that service, so
 * instances sharing one service also share the settings applied last. A load waits under an id in
 * a state shared with the fetch callback; the callback or the destructor, whichever comes first,
 * takes the completion out and calls it.
 */
#include "firebase_remote_config.h"

#include "async/completer.h"

#include <map>

namespace configkit {

FirebaseRemoteConfigValuesProvider::FirebaseRemoteConfigValuesProvider()
    : FirebaseRemoteConfigValuesProvider(RemoteConfigService::defaultService()) {}

FirebaseRemoteConfigValuesProvider::FirebaseRemoteConfigValuesProvider(
    std::shared_ptr<RemoteConfigService> service)
    : m_service(std::move(service)) {}

QString FirebaseRemoteConfigValuesProvider::stringValue(const QString& key) const {
    return m_service->configValue(key).value_or(QString());
}

qint64 FirebaseRemoteConfigValuesProvider::longValue(const QString& key) const {
    // A missing key arrives here as the empty text and so reads as 0.
    return longReading(stringValue(key));
}

bool FirebaseRemoteConfigValuesProvider::boolValue(const QString& key) const {
    return boolReading(stringValue(key));
}

// The completions waiting for a fetch, shared with the fetch callbacks so that they outlive the
// wrapper.
struct FirebaseRemoteConfig::Pending {
    bool alive = true;
    int nextId = 0;
    std::map<int, Completion> completions;
};

FirebaseRemoteConfig::FirebaseRemoteConfig(double cacheExpirationTime,
                                           std::optional<QString> defaultPlistName,
                                           std::shared_ptr<RemoteConfigService> service, QObject* parent)
    : QObject(parent)
    , m_service(service ? std::move(service) : RemoteConfigService::defaultService())
    , m_pending(std::make_shared<Pending>()) {
    m_service->setMinimumFetchInterval(cacheExpirationTime);
    m_service->setDefaultsFromPlist(defaultPlistName);
}

FirebaseRemoteConfig::~FirebaseRemoteConfig() {
    // Cleared before the completions run, so a fetch callback arriving from now on returns without
    // calling anything.
    m_pending->alive = false;
    auto waiting = std::move(m_pending->completions);
    // A moved-from map is valid but its content is unspecified, hence the explicit clear.
    m_pending->completions.clear();
    for (auto& [id, completion] : waiting)
        completion(std::make_shared<FirebaseRemoteConfigValuesProvider>(m_service),
                   RemoteConfigError{
                       RemoteConfigError::Code::cancelled,
                       QStringLiteral("The remote configuration was released before the fetch ended")});
}

void FirebaseRemoteConfig::loadConfig(Completion completion) {
    const int id = m_pending->nextId++;
    // Registered before the fetch starts, so the callback finds its entry however early it runs.
    m_pending->completions.emplace(id, std::move(completion));
    // Weak: the service must not end inside its own network callback.
    std::weak_ptr<RemoteConfigService> weakService = m_service;
    m_service->fetchAndActivate(
        [pending = m_pending, weakService, id](std::optional<RemoteConfigError> error) {
            auto service = weakService.lock();
            if (!pending->alive || !service)
                return; // already told: cancelled
            auto it = pending->completions.find(id);
            if (it == pending->completions.end())
                return;
            // Taken out of the map before the call, because the completion may start another load
            // or destroy the wrapper, and both change the map.
            Completion done = std::move(it->second);
            pending->completions.erase(it);
            done(std::make_shared<FirebaseRemoteConfigValuesProvider>(service), error);
        });
}

QCoro::Task<std::shared_ptr<RemoteConfigValuesProvider>> FirebaseRemoteConfig::loadConfig() {
    platform::Completer<std::shared_ptr<RemoteConfigValuesProvider>> result;
    loadConfig([result](std::shared_ptr<RemoteConfigValuesProvider> reader,
                        std::optional<RemoteConfigError> error) mutable {
        // Unlike the completion form, a failed fetch yields no reader here, only the exception.
        if (error)
            result.fail(std::make_exception_ptr(RemoteConfigException(*error)));
        else
            result.complete(std::move(reader));
    });
    // Nothing after the wait touches this object, so the coroutine can still finish when the
    // destructor cancels the load.
    co_return co_await result;
}

} // namespace configkit

#include "moc_firebase_remote_config.cpp"
