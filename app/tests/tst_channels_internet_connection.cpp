// The internet check against a loopback server that the test opens and closes.
#include "service/internet_connection_checker.h"
#include "service/internet_connection_service.h"

#include <QNetworkProxy>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>
#include <testing/fake_host.h>

using namespace diary;
using namespace std::chrono_literals;
using platform::testing::runTask;
using platform::testing::waitUntil;

// Treats a loopback listener as the network: while it listens the internet counts as reachable,
// and closing it takes the connection away. init() opens the listener on a free port before each
// test. Tests that go through InternetConnectionService first call checkerFor(), which builds a
// checker aimed at a given port and installs it in the service, and then query the service's
// static functions. That service state is shared by the whole process, so cleanup() resets it
// before the next test.
class TestInternetConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void configuredAddressesReplaceTheDefaults();
    void watchFollowsTheNetwork();
    void freshCheckLeavesTheLastKnownAnswerAlone();
    void checkGoesStraightToTheAddress();

private:
    InternetConnectionChecker* checkerFor(quint16 port);
    QTcpServer m_server;
    quint16 m_port = 0;
};

void TestInternetConnection::init() {
    QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
    // Kept in a member because serverPort() returns 0 once the server is closed, while the watch
    // test has to reopen this very port.
    m_port = m_server.serverPort();
}

void TestInternetConnection::cleanup() {
    m_server.close();
    InternetConnectionService::resetForTests();
}

InternetConnectionChecker* TestInternetConnection::checkerFor(quint16 port) {
    InternetConnectionChecker::Settings settings;
    settings.addresses = {{QStringLiteral("127.0.0.1"), port}};
    // One attempt of up to 1000 ms plus a 100 ms pause stays well within the 3000 ms that the
    // watch test allows for a change to show.
    settings.timeout = 1000ms;
    settings.checkInterval = 100ms;
    auto* checker = new InternetConnectionChecker(settings, this);
    InternetConnectionService::setCheckerForTests(checker);
    return checker;
}

void TestInternetConnection::configuredAddressesReplaceTheDefaults() {
    qputenv("DIARY_INTERNET_CHECK_ADDRESSES", "127.0.0.1:9, localhost:80");
    const auto settings = InternetConnectionChecker::defaultSettings();
    // Unset before the comparisons: a failing QCOMPARE returns from the function at once and would
    // leave the variable set for later tests.
    qunsetenv("DIARY_INTERNET_CHECK_ADDRESSES");
    QCOMPARE(settings.addresses.size(), 2);
    QCOMPARE(settings.addresses[0].host, QStringLiteral("127.0.0.1"));
    QCOMPARE(settings.addresses[0].port, quint16(9));
    QCOMPARE(settings.addresses[1].host, QStringLiteral("localhost"));
}

void TestInternetConnection::watchFollowsTheNetwork() {
    checkerFor(m_port);
    // Nothing checked yet: counted as disconnected.
    QVERIFY(InternetConnectionService::isDisconnectedSync());

    runTask(InternetConnectionService::initialize());
    QVERIFY(!InternetConnectionService::isDisconnectedSync());

    m_server.close();
    QVERIFY(waitUntil([] { return InternetConnectionService::isDisconnectedSync(); }, 3000));

    // The checker's settings hold m_port, so listening on port 0 again could pick a different port
    // that nobody checks.
    QVERIFY(m_server.listen(QHostAddress::LocalHost, m_port));
    QVERIFY(waitUntil([] { return !InternetConnectionService::isDisconnectedSync(); }, 3000));
}

void TestInternetConnection::freshCheckLeavesTheLastKnownAnswerAlone() {
    checkerFor(m_port);
    QVERIFY(InternetConnectionService::isDisconnectedSync());
    // The check itself finds the open listener and yields true, yet the stored answer below stays
    // at disconnected.
    QVERIFY(runTask(InternetConnectionService::isConnected()));
    QVERIFY(InternetConnectionService::isDisconnectedSync());

    m_server.close();
    QVERIFY(!runTask(InternetConnectionService::isConnected()));
}

// The check asks whether the address itself answers: the application's proxy settings are not
// asked, whatever they are. (Sockets skip proxies for loopback addresses, so the address is one
// of the documentation range; whether it answers does not matter here.)
void TestInternetConnection::checkGoesStraightToTheAddress() {
    struct CountingFactory : QNetworkProxyFactory {
        int& asked;
        explicit CountingFactory(int& counter) : asked(counter) {}
        QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery&) override {
            ++asked;
            return {QNetworkProxy::NoProxy};
        }
    };
    int asked = 0;
    QNetworkProxyFactory::setApplicationProxyFactory(new CountingFactory(asked));
    // Qt owns the installed factory and deletes it when another is set. The guard is declared
    // after the counter, so the factory is gone before the counter it refers to.
    const auto restore = qScopeGuard([] { QNetworkProxyFactory::setApplicationProxyFactory(nullptr); });
    InternetConnectionChecker::Settings settings;
    settings.addresses = {{QStringLiteral("192.0.2.1"), 53}};
    settings.timeout = 200ms;
    InternetConnectionChecker checker(settings);
    runTask(checker.hasConnection());
    QCOMPARE(asked, 0);
}

QTEST_GUILESS_MAIN(TestInternetConnection)
#include "tst_channels_internet_connection.moc"
