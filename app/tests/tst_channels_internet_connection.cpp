// The internet check against a loopback server that the test opens and closes.
#include "service/internet_connection_checker.h"
#include "service/internet_connection_service.h"

#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>
#include <testing/fake_host.h>

using namespace diary;
using namespace std::chrono_literals;
using platform::testing::runTask;
using platform::testing::waitUntil;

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
    m_port = m_server.serverPort();
}

void TestInternetConnection::cleanup() {
    m_server.close();
    InternetConnectionService::resetForTests();
}

InternetConnectionChecker* TestInternetConnection::checkerFor(quint16 port) {
    InternetConnectionChecker::Settings settings;
    settings.addresses = {{QStringLiteral("127.0.0.1"), port}};
    settings.timeout = 1000ms;
    settings.checkInterval = 100ms;
    auto* checker = new InternetConnectionChecker(settings, this);
    InternetConnectionService::setCheckerForTests(checker);
    return checker;
}

void TestInternetConnection::configuredAddressesReplaceTheDefaults() {
    qputenv("DIARY_INTERNET_CHECK_ADDRESSES", "127.0.0.1:9, localhost:80");
    const auto settings = InternetConnectionChecker::defaultSettings();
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

    QVERIFY(m_server.listen(QHostAddress::LocalHost, m_port));
    QVERIFY(waitUntil([] { return !InternetConnectionService::isDisconnectedSync(); }, 3000));
}

void TestInternetConnection::freshCheckLeavesTheLastKnownAnswerAlone() {
    checkerFor(m_port);
    QVERIFY(InternetConnectionService::isDisconnectedSync());
    QVERIFY(runTask(InternetConnectionService::isConnected()));
    QVERIFY(InternetConnectionService::isDisconnectedSync());

    m_server.close();
    QVERIFY(!runTask(InternetConnectionService::isConnected()));
}

// The check asks whether the address itself answers: a proxy the application uses (here one
// that refuses everything) stays out of it. Sockets skip proxies for loopback addresses, so the
// server is reached through one of this machine's other addresses.
void TestInternetConnection::checkGoesStraightToTheAddress() {
    QHostAddress own;
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
            own = address;
    if (own.isNull())
        QSKIP("this machine has no address but loopback");
    QTcpServer server;
    QVERIFY(server.listen(own, 0));
    QTcpServer refusing;
    QVERIFY(refusing.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = refusing.serverPort();
    refusing.close();
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::Socks5Proxy, QStringLiteral("127.0.0.1"), closedPort));
    const auto restore = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });
    InternetConnectionChecker::Settings settings;
    settings.addresses = {{own.toString(), server.serverPort()}};
    settings.timeout = 1000ms;
    InternetConnectionChecker checker(settings);
    QVERIFY(runTask(checker.hasConnection()));
}

QTEST_GUILESS_MAIN(TestInternetConnection)
#include "tst_channels_internet_connection.moc"
