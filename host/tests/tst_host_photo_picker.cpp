// The host's photo picker channel: the scripted files, the limit of a pick, files that are not
// there, the permission answer and the keyboard's hide request.
#include "host_photo_picker.h"

#include <QCborArray>
#include <QCborMap>
#include <QTemporaryDir>
#include <QTest>
#include <channels/method_channel.h>
#include <testing/fake_host.h>

using platform::testing::runTask;

class TestHostPhotoPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picks_data();
    void picks();
    void permissionAndKeyboard();
};

void TestHostPhotoPicker::picks_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<int>("expected");
    QTest::newRow("several, room for all") << true << 13 << 3;
    QTest::newRow("several, room for two") << true << 2 << 2;
    QTest::newRow("one") << false << 1 << 1;
}

void TestHostPhotoPicker::picks()
{
    QFETCH(bool, multiple);
    QFETCH(int, maxCount);
    QFETCH(int, expected);
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        files << f.fileName();
    }
    // A file that is not there is never answered.
    files << dir.filePath(QStringLiteral("gone.jpg"));

    platform::testing::FakeHost fake;
    host::HostPhotoPicker picker(QStringLiteral("granted"), host::HostPhotoPicker::scriptedChooser(files));
    auto served = picker.serve(fake.hostMessenger());
    platform::MethodChannel app(QStringLiteral("com.oakhollow.diary/photo_picker"), fake.appMessenger());
    QCborMap args;
    args.insert(QStringLiteral("source"), QStringLiteral("gallery"));
    args.insert(QStringLiteral("maxCount"), maxCount);
    args.insert(QStringLiteral("multiple"), multiple);
    const QCborArray picked = runTask(app.invokeMethod(QStringLiteral("pickImages"), args)).toArray();
    QCOMPARE(picked.size(), expected);
    for (int i = 0; i < expected; ++i)
        QCOMPARE(picked.at(i).toString(), files.at(i));
}

void TestHostPhotoPicker::permissionAndKeyboard()
{
    platform::testing::FakeHost fake;
    host::HostPhotoPicker picker(QStringLiteral("permanentlyDenied"), host::HostPhotoPicker::scriptedChooser({}));
    auto served = picker.serve(fake.hostMessenger());
    platform::MethodChannel app(QStringLiteral("com.oakhollow.diary/photo_picker"), fake.appMessenger());
    QCOMPARE(runTask(app.invokeMethod(QStringLiteral("requestPermission"))).toString(),
             QStringLiteral("permanentlyDenied"));
    runTask(app.invokeMethod(QStringLiteral("hideKeyboard")));
    QCOMPARE(picker.keyboardHideRequests(), 1);
}

QTEST_MAIN(TestHostPhotoPicker)
#include "tst_host_photo_picker.moc"
