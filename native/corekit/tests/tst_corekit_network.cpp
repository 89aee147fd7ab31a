/*
 * Checks how IosNetworkStatus turns a monitor's status into an online and a wifi flag and reports
 * changes to its subscriber. Most tests hand it a TestNetworkMonitor and set the status by hand;
 * the callback has run by the time setStatus returns, so no event loop is needed. The last test
 * takes the default desktop monitor and must accept whatever the machine reports.
 */
#include "network/ios_network_status.h"

#include <QNetworkInformation>
#include <QTest>
#include <QPointer>

using namespace corekit;

class TestNetwork : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void statusTable_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("wifi");
        QTest::newRow("offline") << int(NetworkMonitor::notReachable) << false << false;
        QTest::newRow("wifi") << int(NetworkMonitor::reachableViaWiFi) << true << true;
        QTest::newRow("mobile") << int(NetworkMonitor::reachableViaWWAN) << true << false;
    }
    void statusTable() {
        QFETCH(int, status);
        QFETCH(bool, online);
        QFETCH(bool, wifi);
        // The status object owns the monitor, so the bare new needs no delete. The status travels
        // through the table as an int and is cast back here.
        IosNetworkStatus network(new TestNetworkMonitor(NetworkMonitor::Status(status)));
        QCOMPARE(network.isOnline(), online);
        QCOMPARE(network.isWiFi(), wifi);
    }

    void subscription() {
        auto* monitor = new TestNetworkMonitor(NetworkMonitor::reachableViaWiFi);
        IosNetworkStatus network(monitor);
        QList<QPair<bool, bool>> first;
        QList<QPair<bool, bool>> second;
        network.subscribeAvailabilityChanged(
            [&first](bool online, bool wifi) { first << qMakePair(online, wifi); });
        // The notifier runs only while someone is subscribed: subscribing starts it, unsubscribing
        // below stops it.
        QVERIFY(monitor->isNotifierRunning());
        monitor->setStatus(NetworkMonitor::reachableViaWWAN);
        QCOMPARE(first, (QList<QPair<bool, bool>>{{true, false}}));

        network.subscribeAvailabilityChanged(
            [&second](bool online, bool wifi) { second << qMakePair(online, wifi); });
        monitor->setStatus(NetworkMonitor::notReachable);
        // There is one subscriber at a time. The second subscription replaced the first, whose
        // list keeps its single entry.
        QCOMPARE(first.size(), 1);
        QCOMPARE(second, (QList<QPair<bool, bool>>{{false, false}}));

        network.unsubscribeAvailabilityChanged();
        QVERIFY(!monitor->isNotifierRunning());
        monitor->setStatus(NetworkMonitor::reachableViaWiFi);
        QCOMPARE(second.size(), 1);
        // Without a subscriber the change is not reported, yet a direct question still gets the
        // monitor's current status.
        QVERIFY(network.isOnline());
    }

    // A change posted by another monitor also reaches the subscriber, with this monitor's answer.
    void changesFromAnyMonitor() {
        IosNetworkStatus network(new TestNetworkMonitor(NetworkMonitor::reachableViaWWAN));
        QList<QPair<bool, bool>> calls;
        network.subscribeAvailabilityChanged(
            [&calls](bool online, bool wifi) { calls << qMakePair(online, wifi); });
        auto* other = new TestNetworkMonitor(NetworkMonitor::notReachable);
        IosNetworkStatus otherStatus(other);
        otherStatus.subscribeAvailabilityChanged([](bool, bool) {});
        other->setStatus(NetworkMonitor::reachableViaWiFi);
        // The other monitor went to wifi, but the subscriber is told true and false, the mobile
        // status of its own monitor. A call carrying the sender's status would have given true and
        // true.
        QCOMPARE(calls, (QList<QPair<bool, bool>>{{true, false}}));
    }

    void releasedStatusStopsItsNotifier() {
        // QPointer turns null by itself when the object is deleted, so it can be tested after the
        // scope without touching freed memory.
        QPointer<TestNetworkMonitor> monitor = new TestNetworkMonitor;
        {
            IosNetworkStatus network(monitor);
            network.subscribeAvailabilityChanged([](bool, bool) {});
            QVERIFY(monitor->isNotifierRunning());
        }
        QVERIFY(!monitor); // owned and released with the status object
    }

    // The desktop backend may be missing (no network manager here): then the status is online.
    void desktopMonitor() {
        IosNetworkStatus network;
        bool called = false;
        network.subscribeAvailabilityChanged([&called](bool, bool) { called = true; });
        const auto status = network.reachability()->currentStatus();
        // Each of the three is accepted, since the result depends on the machine.
        QVERIFY(status == NetworkMonitor::notReachable || status == NetworkMonitor::reachableViaWiFi ||
                status == NetworkMonitor::reachableViaWWAN);
        if (!QNetworkInformation::instance() ||
            QNetworkInformation::instance()->reachability() == QNetworkInformation::Reachability::Unknown)
            QVERIFY(network.isOnline() && network.isWiFi());
        network.unsubscribeAvailabilityChanged();
        // Subscribing must not report the current status by itself; the callback is for changes.
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TestNetwork)
#include "tst_corekit_network.moc"
