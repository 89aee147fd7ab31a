#pragma once
#include "configkit_export.h"
#include "remote_config_values_provider.h"

#include <QJsonValue>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace corekit {
class UserDefaults;
}

namespace configkit {

// The remote configuration service. Values are fetched as one JSON object from the address the
// host sets (none by default: then the defaults serve), activated at once, and kept in the user
// defaults with the time of the last fetch. A fetch inside the minimum fetch interval after the
// last successful one asks nothing of the network and keeps the values activated then.
// Only https addresses are fetched, or http ones on the loopback interface (tests).
class CONFIGKIT_EXPORT RemoteConfigService : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kActivatedValuesKey = "remoteConfig.activatedValues";
    static constexpr const char* kLastFetchTimeKey = "remoteConfig.lastFetchTime";
    static constexpr qint64 kMaxResponseBytes = 1 << 20;
    static constexpr int kTimeoutMs = 30000;

    explicit RemoteConfigService(std::shared_ptr<corekit::UserDefaults> storage = {},
                                 QObject* parent = nullptr);
    ~RemoteConfigService() override;

    // The process-wide service, made on first use.
    static std::shared_ptr<RemoteConfigService> defaultService();
    static void setDefaultService(std::shared_ptr<RemoteConfigService> service);

    std::optional<QUrl> address() const { return m_address; }
    void setAddress(std::optional<QUrl> address) { m_address = std::move(address); }
    double minimumFetchInterval() const { return m_minimumFetchInterval; }
    void setMinimumFetchInterval(double seconds) { m_minimumFetchInterval = seconds; }
    const QVariantMap& defaults() const { return m_defaults; }
    void setDefaults(const QVariantMap& defaults);
    // The main bundle's "<name>.plist" (a dictionary); none clears the defaults.
    void setDefaultsFromPlist(const std::optional<QString>& name);

    // The activated value's text, else the default's; none when neither has the key.
    std::optional<QString> configValue(const QString& key) const;

    using FetchCallback = std::function<void(std::optional<RemoteConfigError>)>;
    void fetchAndActivate(FetchCallback done);

private:
    void activate(const QByteArray& body, const FetchCallback& done);

    std::shared_ptr<corekit::UserDefaults> m_storage;
    QNetworkAccessManager* m_network = nullptr;
    std::optional<QUrl> m_address;
    double m_minimumFetchInterval = 43200;
    QVariantMap m_defaults;
};

// A value's text as the service keeps it: texts as they are, numbers and flags as JSON writes
// them, lists and objects as compact JSON.
CONFIGKIT_EXPORT QString valueText(const QJsonValue& value);

} // namespace configkit
