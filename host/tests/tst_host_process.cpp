#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

// Runs the real program headless and stops it the way a desktop session does.
class TestHostProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stopsCleanlyOnSignal_data();
    void stopsCleanlyOnSignal();
    void refusesAnUnknownFlavour();
    void quitsOnSigtermOverADamagedStoredNotification();
};

void TestHostProcess::stopsCleanlyOnSignal_data()
{
    QTest::addColumn<QString>("flavor");
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("logs");
    QTest::newRow("dev, SIGTERM") << "dev" << int(SIGTERM) << true;
    QTest::newRow("qa, SIGINT") << "qa" << int(SIGINT) << true;
    QTest::newRow("production, SIGTERM") << "production" << int(SIGTERM) << false;
}

void TestHostProcess::stopsCleanlyOnSignal()
{
    QFETCH(QString, flavor);
    QFETCH(int, signal);
    QFETCH(bool, logs);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    QProcess app;
    app.start(QStringLiteral(DIARY_BINARY),
              {QStringLiteral("--flavor"), flavor, QStringLiteral("--data-dir"), data.path(), QStringLiteral("-platform"),
               QStringLiteral("offscreen")});
    QVERIFY(app.waitForStarted());

    const QString logsDir = data.path() + QStringLiteral("/support/logs");
    if (logs) {
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(logsDir).entryList(QDir::Files).isEmpty(), 15000);
    } else {
        QTest::qWait(1500);
    }
    // A program that already ended has no id: kill(0) would hit this test's own group.
    QVERIFY2(app.state() == QProcess::Running, app.readAllStandardError().constData());
    ::kill(pid_t(app.processId()), signal);
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    if (logs) {
        const QStringList files = QDir(logsDir).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        static const QRegularExpression name(QStringLiteral("^[A-Z][a-z]{2}_\\d{2}_\\d{4}-\\d{2}_\\d{2}_\\d{2}\\.log$"));
        QVERIFY2(name.match(files.first()).hasMatch(), qPrintable(files.first()));
    } else {
        QVERIFY(!QDir(logsDir).exists());
    }
}

void TestHostProcess::refusesAnUnknownFlavour()
{
    QProcess app;
    app.start(QStringLiteral(DIARY_BINARY), {QStringLiteral("--flavor"), QStringLiteral("beta"),
                                            QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(app.waitForFinished(10000));
    QCOMPARE(app.exitCode(), 2);
    QVERIFY(app.readAllStandardError().contains("beta"));
}

void TestHostProcess::quitsOnSigtermOverADamagedStoredNotification() {
    // The stored pending list holds a daily record whose period is 10^12 days and whose moment
    // has passed: the start must drop it rather than step through it.
    QTemporaryDir data;
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("host")));
    const qint64 past = QDateTime(QDate(2026, 1, 5), QTime(9, 0)).toMSecsSinceEpoch();
    const QCborMap time{
        {QStringLiteral("hour"), 9}, {QStringLiteral("minute"), 0}, {QStringLiteral("second"), 0}};
    const QCborMap request{{QStringLiteral("id"), 10},
                           {QStringLiteral("body"), QStringLiteral("b")},
                           {QStringLiteral("payload"), QString()},
                           {QStringLiteral("repeat"), true},
                           {QStringLiteral("title"), QStringLiteral("t")},
                           {QStringLiteral("repeatPeriod"), qint64(1000000000000)},
                           {QStringLiteral("date"), past},
                           {QStringLiteral("time"), time}};
    const QCborMap store{{QStringLiteral("pending"), QCborArray{QCborMap{{QStringLiteral("request"), request},
                                                                         {QStringLiteral("next"), past}}}}};
    QFile file(data.filePath(QStringLiteral("host/notifications.cbor")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QCborValue(store).toCbor());
    file.close();

    QProcess app;
    app.start(QStringLiteral(DIARY_BINARY),
              {QStringLiteral("--flavor"), QStringLiteral("dev"), QStringLiteral("--data-dir"), data.path(),
               QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(app.waitForStarted());
    // Started and past the pending list: the host's log has been written.
    QTRY_VERIFY_WITH_TIMEOUT(
        !QDir(data.path() + QStringLiteral("/support/logs")).entryList(QDir::Files).isEmpty(), 15000);
    QCOMPARE(app.state(), QProcess::Running);
    QElapsedTimer stopping;
    stopping.start();
    ::kill(pid_t(app.processId()), SIGTERM);
    QVERIFY(app.waitForFinished(2000));
    QVERIFY2(stopping.elapsed() < 2000, qPrintable(QString::number(stopping.elapsed())));
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    QVERIFY(app.readAllStandardError().contains("dropped a stored notification"));
}

QTEST_GUILESS_MAIN(TestHostProcess)
#include "tst_host_process.moc"
