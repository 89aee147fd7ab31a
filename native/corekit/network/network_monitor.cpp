/*
 * Reports reachability and announces changes through one process-wide centre. QtNetworkMonitor
 * maps Qt's network information to three states and, once started, forwards two of Qt's change
 * signals to post. The posted signal names the monitor but not the new status, so listeners have
 * to ask for it.
 */
#include "network/network_monitor.h"

#include <QNetworkInformation>
#include <mutex>

namespace corekit {

NetworkNotificationCenter& NetworkNotificationCenter::instance() {
    static NetworkNotificationCenter center;
    return center;
}

void NetworkMonitor::post() {
    Q_EMIT NetworkNotificationCenter::instance().reachabilityChanged(this);
}

namespace {

// Qt's network information is process-wide: load the platform's backend once.
QNetworkInformation* information() {
    static std::once_flag once;
    // A failed load is not tried again here, so callers must handle the null that instance() gives
    // without a backend.
    std::call_once(once, [] {
        if (!QNetworkInformation::loadDefaultBackend())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    });
    return QNetworkInformation::instance();
}

} // namespace

QtNetworkMonitor::QtNetworkMonitor(QObject* parent)
    : NetworkMonitor(parent) {}

NetworkMonitor::Status QtNetworkMonitor::currentStatus() const {
    QNetworkInformation* info = information();
    if (!info)
        return reachableViaWiFi;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
        return notReachable;
    case QNetworkInformation::Reachability::Unknown:
        return reachableViaWiFi;
    // Local, Site and Online all count as reachable; only the transport medium then decides the
    // answer, and anything but cellular, Ethernet included, reports Wi-Fi.
    default:
        break;
    }
    return info->transportMedium() == QNetworkInformation::TransportMedium::Cellular ? reachableViaWWAN
                                                                                     : reachableViaWiFi;
}

void QtNetworkMonitor::startNotifier() {
    QNetworkInformation* info = information();
    // A second start must not connect again, or each change would be posted twice.
    if (!info || m_started)
        return;
    m_started = true;
    connect(info, &QNetworkInformation::reachabilityChanged, this, &QtNetworkMonitor::post);
    connect(info, &QNetworkInformation::transportMediumChanged, this, &QtNetworkMonitor::post);
}

void QtNetworkMonitor::stopNotifier() {
    if (QNetworkInformation* info = information(); info && m_started)
        disconnect(info, nullptr, this, nullptr);
    m_started = false;
}

void TestNetworkMonitor::setStatus(Status status) {
    // Stored before posting, because a directly connected listener reads currentStatus during the
    // signal.
    m_status = status;
    if (m_started)
        post();
}

} // namespace corekit

#include "moc_network_monitor.cpp"
