#pragma once
#include "corekit_export.h"

#include <QObject>
#include <atomic>

namespace corekit {

// Where every reachability monitor posts its changes; every network status object listens to
// all of them, whichever monitor sent the change.
class COREKIT_EXPORT NetworkNotificationCenter : public QObject {
    Q_OBJECT
public:
    static NetworkNotificationCenter& instance();

Q_SIGNALS:
    void reachabilityChanged(QObject* monitor);
};

// Reachability of the internet: not reachable, over Wi-Fi (any local network), or over the
// mobile network. A started notifier posts each change to the notification centre.
class COREKIT_EXPORT NetworkMonitor : public QObject {
    Q_OBJECT
public:
    enum Status { notReachable = 0, reachableViaWiFi = 1, reachableViaWWAN = 2 };

    using QObject::QObject;
    virtual Status currentStatus() const = 0;
    virtual void startNotifier() = 0;
    virtual void stopNotifier() = 0;

protected:
    void post();
};

// The desktop's reachability, from Qt's network information. While the backend cannot tell (no
// backend, or "unknown"), the status is online over Wi-Fi: a missing answer never hides features.
class COREKIT_EXPORT QtNetworkMonitor : public NetworkMonitor {
    Q_OBJECT
public:
    explicit QtNetworkMonitor(QObject* parent = nullptr);
    Status currentStatus() const override;
    void startNotifier() override;
    void stopNotifier() override;

private:
    bool m_started = false;
};

// Test double: answers what it was told, and posts a change at once when its notifier runs.
class COREKIT_EXPORT TestNetworkMonitor : public NetworkMonitor {
    Q_OBJECT
public:
    explicit TestNetworkMonitor(Status status = reachableViaWiFi, QObject* parent = nullptr)
        : NetworkMonitor(parent)
        , m_status(status) {}
    Status currentStatus() const override { return m_status; }
    void startNotifier() override { m_started = true; }
    void stopNotifier() override { m_started = false; }
    bool isNotifierRunning() const { return m_started; }
    void setStatus(Status status);

private:
    std::atomic<Status> m_status;
    std::atomic<bool> m_started{false};
};

} // namespace corekit
