#include <QDir>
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

QTEST_GUILESS_MAIN(TestHostProcess)
#include "tst_host_process.moc"
