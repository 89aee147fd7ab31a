/*
 * Starts the built program as a child process, in most tests on a fresh temporary data folder, and
 * judges it from outside by its exit code, its two output streams and the files it leaves. A test
 * that needs an earlier state writes it into that folder before the start. Runs that end by
 * themselves go through runToEnd; for runs that stay up, startHost waits for a sign of life and
 * stop sends SIGTERM and checks the ending. Reading standard error empties QProcess's buffer, so a
 * test that reads it more than once has to collect the pieces itself.
 */
#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <QProcessEnvironment>

#include <csignal>

// Runs the real program headless and stops it the way a desktop session does.
class TestHostProcess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls a _data slot before the test of the same name and then runs that test once per
    // row.
    void stopsCleanlyOnSignal_data();
    void stopsCleanlyOnSignal();
    void refusesAnUnknownFlavour();
    void answersOrRefusesItsInput_data();
    void answersOrRefusesItsInput();
    void keepsTheModeOfTheDataFolder();
    void runsInTheLocaleOrItsFallback_data();
    void runsInTheLocaleOrItsFallback();
    void namesSettingsThatDoNotParse();
    void secondStartHandsItsRequestToTheFirst();
    void keepsACorruptSettingsFileAside();
    void namesADamagedDiaryFileAndKeepsIt();
    void quitsOnSigtermOverADamagedStoredNotification();
    void namesThousandsOfUnreadableRowsBrieflyAndQuitsOnSigterm();
};

namespace {

// Starts the host on `arguments` and waits for it to end by itself.
struct Finished {
    // Stays -1 when the run did not end in time, so it equals none of the codes the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};
// The wait is bounded at 10 seconds. A program still running then is killed, and the caller gets
// -1 with empty texts instead of a hang.
Finished runToEnd(const QStringList& arguments, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(DIARY_BINARY), arguments);
    Finished f;
    // Also false when the program could not be started at all; that case comes back as -1 too.
    if (!app.waitForFinished(10000)) {
        app.kill();
        // Waits for the killed process to be gone, because destroying a QProcess that still runs
        // warns and blocks.
        app.waitForFinished();
        return f;
    }
    f.exitCode = app.exitCode();
    f.out = QString::fromUtf8(app.readAllStandardOutput());
    f.err = QString::fromUtf8(app.readAllStandardError());
    return f;
}

// Starts the host headless on `dataDir` and waits until its log file appears (it is up).
bool startHost(QProcess& app, const QString& dataDir, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
               const QStringList& more = {})
{
    app.setProcessEnvironment(env);
    // The dev flavour is what makes the wait below possible: the production row of
    // stopsCleanlyOnSignal expects no log folder at all. Further arguments go last.
    app.start(QStringLiteral(DIARY_BINARY), QStringList{QStringLiteral("--flavor"), QStringLiteral("dev"),
                                                        QStringLiteral("--data-dir"), dataDir, QStringLiteral("-platform"),
                                                        QStringLiteral("offscreen")} +
                                                more);
    if (!app.waitForStarted())
        return false;
    const QString logs = dataDir + QStringLiteral("/support/logs");
    // Any file in the folder ends the wait. On a data folder that already holds a log of an
    // earlier run it returns at once, so a caller reusing a folder needs a sign of its own that
    // the new start has come far enough.
    return QTest::qWaitFor([&] { return !QDir(logs).entryList(QDir::Files).isEmpty(); }, 15000);
}

// Ends a host begun with startHost. The result is true only for an orderly ending, so
// QVERIFY(stop(app)) is a check in itself and not just tidying up.
bool stop(QProcess& app)
{
    // A pid of 0 would signal the whole process group, the test runner included.
    if (app.state() != QProcess::Running || app.processId() <= 0)
        return false;
    ::kill(pid_t(app.processId()), SIGTERM);
    // A process that dies of the signal itself is reported as CrashExit, so NormalExit with code 0
    // means that the host caught SIGTERM and left through its own exit.
    return app.waitForFinished(10000) && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
}

} // namespace

void TestHostProcess::stopsCleanlyOnSignal_data()
{
    QTest::addColumn<QString>("flavor");
    QTest::addColumn<int>("signal");
    // Whether this flavour writes log files. It also decides how the test learns that the start is
    // up.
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
    // Started by hand rather than with startHost, which fixes the flavour to dev and waits for a
    // log that a production run never writes.
    app.start(QStringLiteral(DIARY_BINARY),
              {QStringLiteral("--flavor"), flavor, QStringLiteral("--data-dir"), data.path(), QStringLiteral("-platform"),
               QStringLiteral("offscreen")});
    QVERIFY(app.waitForStarted());

    const QString logsDir = data.path() + QStringLiteral("/support/logs");
    if (logs) {
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(logsDir).entryList(QDir::Files).isEmpty(), 15000);
    } else {
        // Without logs the start leaves nothing to watch but its lock. Once it holds that, a
        // second start is answered only by its running event loop, which begins after the
        // signal handlers are in place.
        const QString lock = data.path() + QStringLiteral("/.host.lock");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(lock).size() > 0, 15000); // the process id is noted after the lock
        const QStringList probe{QStringLiteral("--data-dir"), data.path(), QStringLiteral("-platform"), QStringLiteral("offscreen")};
        // Each try is a whole new start of the program, repeated until one exits with 0, which
        // means that the first instance took its request.
        QTRY_COMPARE_WITH_TIMEOUT(runToEnd(probe).exitCode, 0, 20000);
    }
    // A program that already ended has no id: kill(0) would hit this test's own group.
    QVERIFY2(app.state() == QProcess::Running, app.readAllStandardError().constData());
    ::kill(pid_t(app.processId()), signal);
    QVERIFY(app.waitForFinished(10000));
    // Without a handler the signal would end the process as CrashExit; this line tells a caught
    // signal from its default effect.
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);

    if (logs) {
        const QStringList files = QDir(logsDir).entryList(QDir::Files);
        // The folder was new, so one run must have made exactly one log file.
        QCOMPARE(files.size(), 1);
        // Month, day and year, then the time, as in Jan_05_2026-09_30_00.log. The anchors refuse
        // any text before or after.
        static const QRegularExpression name(QStringLiteral("^[A-Z][a-z]{2}_\\d{2}_\\d{4}-\\d{2}_\\d{2}_\\d{2}\\.log$"));
        QVERIFY2(name.match(files.first()).hasMatch(), qPrintable(files.first()));
    } else {
        // Not even an empty folder may be left behind.
        QVERIFY(!QDir(logsDir).exists());
    }
}

void TestHostProcess::refusesAnUnknownFlavour()
{
    QProcess app;
    app.start(QStringLiteral(DIARY_BINARY), {QStringLiteral("--flavor"), QStringLiteral("beta"),
                                            QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(app.waitForFinished(10000));
    // The same code as for the refused rows of answersOrRefusesItsInput_data. A program that took
    // the flavour and went on running would already have failed the wait above.
    QCOMPARE(app.exitCode(), 2);
    QVERIFY(app.readAllStandardError().contains("beta"));
}

void TestHostProcess::answersOrRefusesItsInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    // "file": the data folder named is a regular file; "under-file": a folder below one;
    // "lock-is-folder": a folder stands where the host's lock file goes.
    QTest::addColumn<QString>("dataDir");
    // 0 for a question that is answered, 2 for input that is refused.
    QTest::addColumn<int>("exitCode");
    // Only has to occur somewhere in standard output; an empty text matches whatever was printed.
    QTest::addColumn<QString>("stdoutHas");
    // A part of the one line expected on standard error. If it is empty, standard error has to be
    // empty as well.
    QTest::addColumn<QString>("stderrLine");

    QTest::newRow("help") << QStringList{"--help"} << "" << 0 << "--data-dir" << "";
    QTest::newRow("version") << QStringList{"--version"} << "" << 0 << "Penwick 1.0.0" << "";
    QTest::newRow("stray argument") << QStringList{"diary.db"} << "" << 2 << "" << "Unexpected argument \"diary.db\"";
    QTest::newRow("foreign link") << QStringList{"https://example.com"} << "" << 2 << "" << "Unexpected argument \"https://example.com\"";
    QTest::newRow("unknown option") << QStringList{"--colour=pink"} << "" << 2 << "" << "Unknown option 'colour'";
    QTest::newRow("bad notification id") << QStringList{"--open-notification", "x"} << "" << 2 << ""
                                         << "--open-notification needs a notification id.";
    // The temporary folder does not exist yet when the rows are built, so the row carries a
    // keyword and the test turns it into a --data-dir argument.
    QTest::newRow("data folder is a file") << QStringList{} << "file" << 2 << "" << "is a file, not a folder.";
    QTest::newRow("data folder below a file") << QStringList{} << "under-file" << 2 << "" << "cannot be created.";
    QTest::newRow("lock file is a folder") << QStringList{} << "lock-is-folder" << 2 << ""
                                           << ".host.lock cannot be locked: Is a directory.";
}

void TestHostProcess::answersOrRefusesItsInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, dataDir);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrLine);

    QTemporaryDir dir;
    // Made for every row, also those that never name it, so that the checks at the end of the test
    // hold for all of them.
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    const QByteArray bytes("my own notes\n");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Set explicitly, since the mode of a new file depends on the umask and the last check
    // compares it bit by bit.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (dataDir == QLatin1String("file"))
        arguments << QStringLiteral("--data-dir") << file;
    else if (dataDir == QLatin1String("under-file"))
        arguments << QStringLiteral("--data-dir") << file + QStringLiteral("/diary");
    else if (dataDir == QLatin1String("lock-is-folder")) {
        // mkpath creates both levels, so .host.lock exists as a folder before the host tries to
        // lock a file of that name.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("diary/.host.lock")));
        arguments << QStringLiteral("--data-dir") << dir.filePath(QStringLiteral("diary"));
    } else
        QVERIFY2(dataDir.isEmpty(), qPrintable(dataDir));
    // No display: input is answered before the window would need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited offscreen setting would let a window open without a display and hide that the
    // answer came too late.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));

    const Finished f = runToEnd(arguments, env);
    QCOMPARE(f.exitCode, exitCode);
    QVERIFY2(f.out.contains(stdoutHas), qPrintable(f.out));
    if (stderrLine.isEmpty()) {
        // Nothing at all may be said on standard error, warnings of the libraries included.
        QCOMPARE(f.err, QString());
    } else {
        // One clear line.
        QCOMPARE(f.err.count(u'\n'), 1);
        QVERIFY2(f.err.contains(stderrLine), qPrintable(f.err));
    }
    // Whatever was named is left as it was.
    QFile f2(file);
    QVERIFY(f2.open(QIODevice::ReadOnly));
    QCOMPARE(f2.readAll(), bytes);
    // Qt also reports what the current user may do, in the 0x0700 bits. The mode set above is
    // 0x6044, and it reads back as 0x6644; hence the ReadUser and WriteUser in the expected value.
    QCOMPARE(QFileInfo(file).permissions() & 0x7777,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther | QFile::ReadUser | QFile::WriteUser);
}

void TestHostProcess::keepsTheModeOfTheDataFolder()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkpath(data));
    // Mode 0755, open to group and others on purpose: a host that narrowed an existing folder to
    // its owner would change it.
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                      QFile::ReadOther | QFile::ExeOther;
    // Needed after mkpath, whose resulting mode depends on the umask.
    QVERIFY(QFile::setPermissions(data, mode));
    QProcess app;
    QVERIFY(startHost(app, data));
    QVERIFY(stop(app));
    // The mask 0x7077 leaves out the current user's bits (0x0700), which Qt adds when reading.
    // What is compared is owner, group and others, here 0x7055 on both sides.
    QCOMPARE(QFileInfo(data).permissions() & 0x7077, mode & 0x7077);
    // What the app makes inside is the user's alone.
    QCOMPARE(QFileInfo(data + QStringLiteral("/support")).permissions() & 0x7077,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString logs = data + QStringLiteral("/support/logs");
    // 0700 for the folder, and 0600 for each log file in it below.
    QCOMPARE(QFileInfo(logs).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QFileInfo& log : QDir(logs).entryInfoList(QDir::Files))
        QCOMPARE(log.permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
}

void TestHostProcess::runsInTheLocaleOrItsFallback_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("warning"); // the one line naming the fallback, or none
    QTest::newRow("as LANG writes it") << "de_DE.UTF-8" << "";
    // The modifier after the @ is gone from the expected message, which names sr_RS only.
    QTest::newRow("with a modifier") << "sr_RS@latin" << "no texts for the locale sr_RS; en is used.";
    // There is no warning here: a region without texts of its own is served by the texts of its
    // language.
    QTest::newRow("served by its language") << "de_AT" << "";
    QTest::newRow("no texts") << "ar_SA" << "no texts for the locale ar_SA; en is used.";
    // Two different messages: "no texts for" is about a real locale that has no translation,
    // "knows no locale" about a name that is not recognised, which is quoted exactly as it was
    // given.
    QTest::newRow("no such locale") << "xx_YY.UTF-8" << "knows no locale \"xx_YY.UTF-8\" (a name such as de or de_AT); en is used.";
    QTest::newRow("not a locale name") << "klingon!" << "knows no locale \"klingon!\"";
}

void TestHostProcess::runsInTheLocaleOrItsFallback()
{
    QFETCH(QString, locale);
    QFETCH(QString, warning);
    QTemporaryDir dir;
    QProcess app;
    QVERIFY(startHost(app, dir.path(), QProcessEnvironment::systemEnvironment(), {QStringLiteral("--locale"), locale}));
    QVERIFY(stop(app));
    // Keeps only the lines that speak of a locale, so other output on standard error does not
    // disturb the count.
    const QStringList said = QString::fromUtf8(app.readAllStandardError()).split(u'\n').filter(QStringLiteral("locale"));
    if (warning.isEmpty()) {
        QVERIFY2(said.isEmpty(), qPrintable(said.join(u'\n')));
    } else {
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains(warning), qPrintable(said.first()));
    }
}

void TestHostProcess::namesSettingsThatDoNotParse()
{
    QTemporaryDir dir;
    const QString data = dir.path();
    QFile ini(data + QStringLiteral("/host.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[secureAccess]\nbiometrics=banana\nbiometricAnswer=pass\npinRecoveryServer=ftp://example.com\n"
              "this is not a setting\n");
    ini.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Has no port, so it does not have the form host:port.
    env.insert(QStringLiteral("DIARY_INTERNET_CHECK_ADDRESSES"), QStringLiteral("nowhere"));
    QProcess app;
    QVERIFY(startHost(app, data, env));
    // A clean stop shows that none of the bad settings kept the host from running; they are
    // reported and passed over.
    QVERIFY(stop(app));
    const QString err = QString::fromUtf8(app.readAllStandardError());
    for (const char* named : {"secureAccess/biometrics=banana, secureAccess/biometricAnswer=pass are no longer used",
                              "pinRecoveryServer=ftp://example.com is not understood",
                              "line 5 is not a setting and is ignored: this is not a setting",
                              "DIARY_INTERNET_CHECK_ADDRESSES entry \"nowhere\" is not host:port"})
        QVERIFY2(err.contains(QLatin1String(named)), named);
    // One line for the bad address, one for the keys no longer used.
    QCOMPARE(err.count(QStringLiteral("DIARY_INTERNET_CHECK_ADDRESSES")), 1);
    QCOMPARE(err.count(QStringLiteral("no longer used")), 1);
    // The same lines reach the host's log.
    QFile log(data + QStringLiteral("/host/host.log"));
    // This is the host's own log under host/, not the one under support/logs that startHost waits
    // for. The process has ended, so it is complete.
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("biometricAnswer=pass are no longer used"));
}

void TestHostProcess::secondStartHandsItsRequestToTheFirst()
{
    QTemporaryDir dir;
    QProcess first;
    QVERIFY(startHost(first, dir.path()));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display the second start has to hand over its request before it would need a window.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    const Finished second = runToEnd({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("--open-notification"),
                                      QStringLiteral("40")},
                                     env);
    QCOMPARE(second.exitCode, 0);
    // The first one received it: nothing was delivered under that id in this fresh folder.
    QString said;
    // Each read empties the buffer and a line may arrive in pieces, so every try appends to said
    // and searches the whole text.
    QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromUtf8(first.readAllStandardError()))
                                 .contains(QStringLiteral("nothing was delivered under id 40")),
                             5000);

    // The widget's link, as the desktop hands it over, reaches the running app.
    const Finished link = runToEnd({QStringLiteral("--data-dir"), dir.path(), QStringLiteral("wrenjot://mood_3")}, env);
    QCOMPARE(link.exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromUtf8(first.readAllStandardError()))
                                 .contains(QStringLiteral("wrenjot://mood_3 reached the app")),
                             5000);
    QVERIFY(stop(first));

    // A lock left by a killed host is taken over.
    QProcess killed;
    QVERIFY(startHost(killed, dir.path()));
    // SIGKILL cannot be caught, so this host gets no chance to clear its lock.
    killed.kill();
    QVERIFY(killed.waitForFinished());
    QProcess next;
    // Not startHost: the folder already holds logs of the runs before, so its wait would prove
    // nothing about this start.
    next.start(QStringLiteral(DIARY_BINARY), {QStringLiteral("--data-dir"), dir.path(), QStringLiteral("-platform"),
                                             QStringLiteral("offscreen")});
    QVERIFY(next.waitForStarted());
    // It holds the lock once it has taken it over (its stop signal is handled by then).
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The first line of the lock file is a process id. The killed host's id may still
            // stand there, so only the id of the new process proves the takeover; a file that
            // cannot be read as a number gives 0 and keeps the wait going.
            QFile lock(dir.path() + QStringLiteral("/.host.lock"));
            return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed().toLongLong() == next.processId();
        },
        15000));
    QTest::qWait(2000); // a while with nothing to wait for: it would have handed over and left by now
    QCOMPARE(next.state(), QProcess::Running);
    QVERIFY(stop(next));
}

void TestHostProcess::quitsOnSigtermOverADamagedStoredNotification() {
    // The stored pending list holds a daily record whose period is 10^12 days and whose moment
    // has passed: the start must drop it rather than step through it.
    QTemporaryDir data;
    QVERIFY(QDir(data.path()).mkpath(QStringLiteral("host")));
    const qint64 past = QDateTime(QDate(2026, 1, 5), QTime(9, 0)).toMSecsSinceEpoch();
    const QCborMap time{
        {QStringLiteral("hour"), 9}, {QStringLiteral("minute"), 0}, {QStringLiteral("second"), 0}};
    // A period of 10^12 days is 8.64 * 10^19 ms, more than a qint64 can hold (about 9.22 * 10^18),
    // so a next moment counted in milliseconds cannot be computed from it.
    const QCborMap request{{QStringLiteral("id"), 10},
                           {QStringLiteral("body"), QStringLiteral("b")},
                           {QStringLiteral("payload"), QString()},
                           {QStringLiteral("repeat"), true},
                           {QStringLiteral("title"), QStringLiteral("t")},
                           {QStringLiteral("repeatPeriod"), qint64(1000000000000)},
                           {QStringLiteral("date"), past},
                           {QStringLiteral("time"), time}};
    // The stored form: a map whose "pending" array holds entries of a request and its next due
    // moment. Here that moment equals the request's date, and both have passed.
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
    // A start stepping through the record would never come back to its loop to see the signal:
    // only that reaches this wait.
    QVERIFY(app.waitForFinished(60000));
    qInfo("stopped %lld ms after SIGTERM", stopping.elapsed());
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    // This is the first read of standard error, so it covers everything since the start.
    QVERIFY(app.readAllStandardError().contains("dropped a stored notification"));
}

void TestHostProcess::namesThousandsOfUnreadableRowsBrieflyAndQuitsOnSigterm()
{
    // A diary used before (the host knows it has no PIN), whose store then holds 2,000 entries
    // whose content is cut short, and three good ones.
    QTemporaryDir data;
    {
        // This run only prepares the folder. It must have ended before its database file is
        // replaced below.
        QProcess first;
        QVERIFY(startHost(first, data.path()));
        QVERIFY(stop(first));
    }
    const QString store = data.path() + QStringLiteral("/databases/database.db");
    // Fails if the first run made no database, in which case the path used here would no longer be
    // the host's.
    QVERIFY(QFile::remove(store));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(qPrintable(store), &db), SQLITE_OK);
    // The recursive query yields the ids 1 to 2003. Ids 1 to 3 get complete JSON; from 4 on the
    // content breaks off inside a string, as in [{"insert":"secret 4, which leaves 2,000 entries
    // that cannot be parsed. The word secret marks their text for the check at the end.
    const char* sql =
        "CREATE TABLE notes (id INTEGER PRIMARY KEY, datetimekey INTEGER NOT NULL, mood INTEGER NOT NULL, "
        "title TEXT NOT NULL, content TEXT NOT NULL, images TEXT NOT NULL, creationdatetimekey INTEGER NOT NULL, "
        "lastupdateddatetimekey INTEGER NOT NULL, background TEXT NOT NULL, listType TEXT NOT NULL, "
        "style TEXT NOT NULL, shouldShowPin INTEGER NOT NULL, shouldUpdateStickerPosition INTEGER NOT NULL);"
        "CREATE TABLE stickers (stickerId INTEGER PRIMARY KEY, stickerNoteId INTEGER NOT NULL, "
        "stickerType TEXT NOT NULL, stickerPosition TEXT NOT NULL, stickerRotation REAL NOT NULL);"
        "PRAGMA user_version = 5;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2003) "
        "INSERT INTO notes SELECT i, 1700000000 + i * 60, 2, 'Entry', "
        "CASE WHEN i <= 3 THEN '[{\"insert\":\"good\\n\"}]' ELSE '[{\"insert\":\"secret ' || i END, "
        "'', 1700000000 + i * 60, 1700000000 + i * 60, '', '', '', 0, 1 FROM n;";
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // Closed before the host starts, so that the file is complete and no lock of this test is in
    // its way.
    sqlite3_close(db);

    QProcess app;
    QVERIFY(startHost(app, data.path()));
    // Read about as fast as good rows: the notice comes while a start is still young.
    QByteArray err;
    QTRY_VERIFY2_WITH_TIMEOUT((err += app.readAllStandardError()).contains("Part of the diary could not be read"),
                              err.constData(), 20000);
    const QByteArray line = err.mid(err.indexOf("Part of the diary")).split('\n').first();
    // 2,000 ids written out would take far more than 400 bytes, so the line has to shorten its
    // list.
    QVERIFY2(line.size() < 400, line.left(400).constData());
    // Five ids are named and 1995 counted, 2,000 together. The list begins at 4 because 1 to 3 are
    // readable.
    QVERIFY2(line.contains("2000 entries (4, 5, 6, 7, 8 and 1995 more)"), line.constData());
    QVERIFY(stop(app));
    // Adds what was written up to the exit, so the two checks below cover the whole run.
    err += app.readAllStandardError();
    // No entry's text in the log, nor a stack trace of the expected errors.
    QVERIFY(!err.contains("secret"));
    // "#0 " is how the first frame of a stack trace begins.
    QVERIFY(!err.contains("#0 "));
}

void TestHostProcess::namesADamagedDiaryFileAndKeepsIt()
{
    // The start reads the PIN before the diary: it runs with a keyring of its own.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
        QSKIP("needs dbus-run-session and gnome-keyring-daemon");
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("databases")));
    // Its own home and runtime folders keep the keyring started below apart from that of the user
    // running the test.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("home")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("runtime")));
    const QString path = dir.path() + QStringLiteral("/databases/database.db");
    QByteArray bytes(4096, 'x');
    // A real SQLite file begins with these 15 characters and a zero byte. prepend adds no zero, so
    // the 16th byte is an x and the header is wrong although it looks right at first sight.
    bytes.prepend("SQLite format 3");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path() + QStringLiteral("/runtime"));
    env.remove(QStringLiteral("DISPLAY"));
    QProcess app;
    app.setProcessEnvironment(env);
    // The shell unlocks a keyring on the private session bus and then becomes the host through
    // exec. The second "sh" is only $0 of the script; what follows it is "$@", the host's command
    // line. dbus-run-session passes on the exit code of its command, so the code checked below is
    // the host's.
    app.start(QStringLiteral("dbus-run-session"),
              {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
               QStringLiteral("echo -n pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; exec \"$@\""),
               QStringLiteral("sh"), QStringLiteral(DIARY_BINARY), QStringLiteral("--flavor"), QStringLiteral("dev"),
               QStringLiteral("--data-dir"), dir.path(), QStringLiteral("-platform"), QStringLiteral("offscreen")});
    QVERIFY(app.waitForFinished(20000));
    const QString err = QString::fromUtf8(app.readAllStandardError());
    // 1 for a start that failed on its data, unlike the 2 for refused arguments.
    QCOMPARE(app.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("The diary file ") + path + QStringLiteral(" is damaged")), qPrintable(err));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // No journal, backup or fresh database may appear beside the damaged file.
    QCOMPARE(QDir(dir.path() + QStringLiteral("/databases")).entryList(QDir::Files), QStringList{"database.db"});
}

void TestHostProcess::keepsACorruptSettingsFileAside()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("support")));
    // Breaks off inside an array, so the text is not valid JSON as a whole although its first
    // value is readable.
    const QByteArray bytes("{\"theme\": \"pink\", \"launchCount\": [1,");
    QFile prefs(dir.path() + QStringLiteral("/support/preferences.json"));
    QVERIFY(prefs.open(QIODevice::WriteOnly));
    prefs.write(bytes);
    prefs.close();

    QProcess app;
    QVERIFY(startHost(app, dir.path()));
    QVERIFY(stop(app));
    const QString err = QString::fromUtf8(app.readAllStandardError());
    const QStringList said = err.split(u'\n').filter(QStringLiteral("settings"));
    // One line, no stack trace.
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().contains(QStringLiteral("could not be read")), qPrintable(said.first()));
    QVERIFY(!err.contains(QStringLiteral("#0 ")));
    // Nothing lost: the old file is kept as it was.
    const QStringList aside = QDir(dir.path() + QStringLiteral("/support"))
                                  .entryList({QStringLiteral("preferences.json.corrupt-*")}, QDir::Files);
    // The end of the name is left open by the pattern; what counts is that there is exactly one
    // such copy.
    QCOMPARE(aside.size(), 1);
    QFile kept(dir.path() + QStringLiteral("/support/") + aside.first());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), bytes);
}

// The test itself needs an event loop for QProcess and the waits but no window, so it runs without
// a display; the windows belong to the processes it starts.
QTEST_GUILESS_MAIN(TestHostProcess)
#include "tst_host_process.moc"
