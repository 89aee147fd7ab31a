#pragma once
#include "configkit_export.h"
#include "remote_config_service.h"
#include "remote_config_values_provider.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace configkit {

// A reader over the service: every read asks the service at that moment.
class CONFIGKIT_EXPORT FirebaseRemoteConfigValuesProvider : public RemoteConfigValuesProvider {
public:
    // Over the default service.
    FirebaseRemoteConfigValuesProvider();
    explicit FirebaseRemoteConfigValuesProvider(std::shared_ptr<RemoteConfigService> service);

    // The empty text when there is no value.
    QString stringValue(const QString& key) const override;
    qint64 longValue(const QString& key) const override;
    bool boolValue(const QString& key) const override;

private:
    std::shared_ptr<RemoteConfigService> m_service;
};

// The host's entry: sets up the default service with a minimum fetch interval and a defaults
// file, and loads the remote values on request.
class CONFIGKIT_EXPORT FirebaseRemoteConfig : public QObject {
    Q_OBJECT
public:
    static constexpr double defaultCacheExpirationTime = 3600.0;

    using Completion =
        std::function<void(std::shared_ptr<RemoteConfigValuesProvider>, std::optional<RemoteConfigError>)>;

    // `defaultPlistName`: a property list of the main bundle, without extension.
    explicit FirebaseRemoteConfig(double cacheExpirationTime = defaultCacheExpirationTime,
                                  std::optional<QString> defaultPlistName = std::nullopt,
                                  std::shared_ptr<RemoteConfigService> service = {},
                                  QObject* parent = nullptr);
    // Completions still waiting are called with a cancelled error.
    ~FirebaseRemoteConfig() override;

    // Fetches and activates; the completion always gets a reader, and the fetch's error if any
    // (the reader then serves the values activated last, or the defaults).
    void loadConfig(Completion completion);
    // The same; throws RemoteConfigException on a failed fetch.
    QCoro::Task<std::shared_ptr<RemoteConfigValuesProvider>> loadConfig();

    const std::shared_ptr<RemoteConfigService>& service() const { return m_service; }

private:
    struct Pending;
    std::shared_ptr<RemoteConfigService> m_service;
    std::shared_ptr<Pending> m_pending;
};

} // namespace configkit
