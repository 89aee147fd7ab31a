/*
 * Relays connectivity changes to a single callback. A signal from the shared notification centre
 * makes the object ask its own monitor for the present state and pass that on, whichever monitor
 * posted.
 */
#include "network/ios_network_status.h"

namespace corekit {

IosNetworkStatus::IosNetworkStatus(NetworkMonitor* monitor, QObject* parent)
    : QObject(parent)
    , m_reachability(monitor ? monitor : new QtNetworkMonitor) {
    // Ownership passes to this object here. The destructor can still use the monitor, because
    // QObject deletes children only after that body has run.
    m_reachability->setParent(this);
    connect(&NetworkNotificationCenter::instance(), &NetworkNotificationCenter::reachabilityChanged, this,
            &IosNetworkStatus::reachabilityChanged);
}

IosNetworkStatus::~IosNetworkStatus() {
    m_reachability->stopNotifier();
    m_block = nullptr;
}

bool IosNetworkStatus::isOnline() const {
    return m_reachability->currentStatus() != NetworkMonitor::notReachable;
}

bool IosNetworkStatus::isWiFi() const {
    return m_reachability->currentStatus() == NetworkMonitor::reachableViaWiFi;
}

void IosNetworkStatus::subscribeAvailabilityChanged(AvailabilityChangedBlock block) {
    m_block = std::move(block);
    m_reachability->startNotifier();
}

void IosNetworkStatus::unsubscribeAvailabilityChanged() {
    m_reachability->stopNotifier();
    m_block = nullptr;
}

void IosNetworkStatus::reachabilityChanged() {
    // Other monitors' posts arrive even without a subscriber, and calling an empty std::function
    // would throw.
    if (!m_block)
        return;
    const bool online = isOnline();
    const bool wifi = isWiFi();
    m_block(online, wifi);
}

} // namespace corekit

#include "moc_ios_network_status.cpp"
