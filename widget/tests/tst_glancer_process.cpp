// The glancer program's command line, run with no display: it answers or refuses before it
// would need one.
#include <QProcess>
#include <QTest>
#include <QProcessEnvironment>

class TestGlancerProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersOrRefusesItsInput_data();
    void answersOrRefusesItsInput();
};

// Rows for help expect words on stdout and a silent stderr; refusals expect exit code 2 and one
// line on stderr.
void TestGlancerProcess::answersOrRefusesItsInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrLine");
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: glancer [options]" << "";
    // The help names the same families as the refusal below.
    QTest::newRow("help names every family") << QStringList{"--help"} << 0 << "accessoryRectangular" << "";
    // -platform and its value belong to Qt, but the program parses before QApplication takes them
    // out, so its parser must step over both to reach -h.
    QTest::newRow("help after a Qt option") << QStringList{"-platform", "xcb", "-h"} << 0 << "--family <family>" << "";
    QTest::newRow("unknown family")
        << QStringList{"--family", "bogus"} << 2 << ""
        << "Unknown family \"bogus\": use systemSmall, systemMedium, systemLarge, accessoryCircular or accessoryRectangular.";
    QTest::newRow("unknown option") << QStringList{"--colour"} << 2 << "" << "Unknown option 'colour'.";
}

void TestGlancerProcess::answersOrRefusesItsInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrLine);

    // The child gets a copy without the variables that name a platform or display, so it cannot
    // lean on the tester's desktop settings.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess glancer;
    glancer.setProcessEnvironment(env);
    glancer.start(QStringLiteral(GLANCER_BINARY), arguments);
    // False also when the program did not start; the limit of ten seconds turns a hang into a
    // failure.
    QVERIFY(glancer.waitForFinished(10000));
    const QString out = QString::fromUtf8(glancer.readAllStandardOutput());
    const QString err = QString::fromUtf8(glancer.readAllStandardError());
    // Compared first, since an exit code means nothing after a crash.
    QCOMPARE(glancer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(glancer.exitCode(), exitCode);
    QVERIFY2(out.contains(stdoutHas), qPrintable(out));
    if (stderrLine.isEmpty()) {
        QCOMPARE(err, QString());
    } else {
        // Exactly one line break, so any additional line, such as a Qt warning, fails the row.
        QCOMPARE(err.count(u'\n'), 1);
        QVERIFY2(err.contains(stderrLine), qPrintable(err));
    }
}

QTEST_GUILESS_MAIN(TestGlancerProcess)
#include "tst_glancer_process.moc"
