#include "channels/method_channel.h"
#include "testing/fake_host.h"

#include <QCborArray>
#include <QCborMap>
#include <QtTest>

using namespace platform;
using namespace platform::testing;

class TestChannels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void codecRoundTrip();
};

void TestChannels::codecRoundTrip()
{
    QCborMap map;
    map.insert(QStringLiteral("z"), 1);
    map.insert(QStringLiteral("a"), 2.0);
    const QCborValue decoded = codec::decodeValue(codec::encodeValue(map));
    QVERIFY(decoded.toMap().value(QStringLiteral("z")).isInteger());
}

QTEST_GUILESS_MAIN(TestChannels)
#include "tst_platform_channels.moc"
