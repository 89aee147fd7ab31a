#pragma once
#include "corekit_export.h"
#include "network/network_monitor.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace corekit {

// Whether the device reaches the internet, and over Wi-Fi; calls one subscriber back on every
// change that any monitor posts, on the thread that subscribed.
class COREKIT_EXPORT IosNetworkStatus : public QObject {
    Q_OBJECT
public:
    using AvailabilityChangedBlock = std::function<void(bool isOnline, bool isWiFi)>;

    // Over the desktop's monitor unless one is given (the status object owns it).
    explicit IosNetworkStatus(NetworkMonitor* monitor = nullptr, QObject* parent = nullptr);
    ~IosNetworkStatus() override;

    // Asked of the monitor at every read.
    bool isOnline() const;
    bool isWiFi() const;

    void subscribeAvailabilityChanged(AvailabilityChangedBlock block);
    void unsubscribeAvailabilityChanged();

    NetworkMonitor* reachability() const { return m_reachability; }

private:
    void reachabilityChanged();

    AvailabilityChangedBlock m_block;
    NetworkMonitor* m_reachability;
};

} // namespace corekit
