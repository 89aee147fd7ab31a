/*
 * Checks how log lines and file names are built and when a log file exists at all. The pure
 * formatting tests pass a fixed time. The others choose a flavour, run the file manager's init(),
 * and then look at the files on disk. The flavour has to be set before init(), which decides by it
 * whether a file is made. Logger, file manager, flavour and root folder are process-wide, so
 * cleanup() resets them after each test.
 */
#include "config/flavor_config.h"
#include "util/logger.h"

#include <QDir>
#include <QLocale>
#include <QTest>
#include <paths/app_paths.h>
#include <testing/fake_host.h>
#include <unicode/locid.h>

using namespace diary;

class TestLogger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void fileNameForFixedTime();
    void lineFormat_data();
    void lineFormat();
    void appendsToExistingFile();
    void productionMakesNoFolderAndDropsEverything();
    void keepsLinesWrittenBeforeTheLoggerExists();
    void assignsOnlyOnce();

private:
    // Replaced before each test; assigning a new folder deletes the previous one with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_root;
};

// The test runs in German whatever the environment says, for Qt and for ICU: file names and
// lines must not follow the user's locale.
void TestLogger::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getGermany(), status);
    QVERIFY(U_SUCCESS(status));
}

// Sets fixed neutral locales for Qt and ICU, not the ones that were active before the tests.
void TestLogger::cleanupTestCase() {
    QLocale::setDefault(QLocale::c());
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale::getRoot(), status);
}

// Gives each test an empty root, so log files from one test can't be seen by the next.
void TestLogger::init() {
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    platform::AppPaths::setRoot(m_root->path());
}

void TestLogger::cleanup()
{
    // Only one logger may be assigned, so one left over from this test would make the next
    // assignment throw.
    resetLoggerForTests();
    LoggerFileManager::instance().resetForTests();
    FlavorConfig::fromHostAnswer(QStringLiteral("production"));
    platform::AppPaths::setRoot({});
}

void TestLogger::fileNameForFixedTime()
{
    const QDateTime at(QDate(2026, 12, 13), QTime(21, 45, 20));
    // English month names in the German locale the test runs in ("Dez", "Mär" there).
    QCOMPARE(LoggerFileManager::fileNameFor(at), QStringLiteral("Dec_13_2026-21_45_20.log"));
    // Day, hour, minute and second are all padded to two digits.
    QCOMPARE(LoggerFileManager::fileNameFor(QDateTime(QDate(2027, 3, 5), QTime(7, 8, 9))),
             QStringLiteral("Mar_05_2027-07_08_09.log"));
}

void TestLogger::lineFormat_data()
{
    // The level travels as an int and is cast back to LogLevel in the test.
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("line");
    QTest::newRow("trace") << int(LogLevel::Trace) << "" << "[T] TIME: 2026-12-13T21:45:20.042 hello";
    QTest::newRow("debug") << int(LogLevel::Debug) << "" << "[D] TIME: 2026-12-13T21:45:20.042 hello";
    QTest::newRow("info") << int(LogLevel::Info) << "" << "[I] TIME: 2026-12-13T21:45:20.042 hello";
    QTest::newRow("warning") << int(LogLevel::Warning) << "" << "[W] TIME: 2026-12-13T21:45:20.042 hello";
    QTest::newRow("error with cause") << int(LogLevel::Error) << "disk full"
                                      << "[E] TIME: 2026-12-13T21:45:20.042 hello  ERROR: disk full";
    QTest::newRow("fatal") << int(LogLevel::Fatal) << "" << "[FATAL] TIME: 2026-12-13T21:45:20.042 hello";
}

void TestLogger::lineFormat()
{
    QFETCH(int, level);
    QFETCH(QString, error);
    QFETCH(QString, line);
    // 42 milliseconds must appear as ".042", padded to three digits.
    const QDateTime at(QDate(2026, 12, 13), QTime(21, 45, 20, 42));
    // An empty cell means no cause at all, and the line then ends after the message without an
    // "ERROR:" part.
    const auto cause = error.isEmpty() ? std::nullopt : std::optional<QString>(error);
    QCOMPARE(Logger::formatLine(LogLevel(level), at, QStringLiteral("hello"), cause), line);
}

// Two starts within the same second get the same file name, so the second one must add to the file
// and not empty it.
void TestLogger::appendsToExistingFile()
{
    FlavorConfig::fromHostAnswer(QStringLiteral("dev"));
    const QDateTime start(QDate(2026, 12, 13), QTime(21, 45, 20));
    const QString dir = platform::AppPaths::applicationSupport() + QStringLiteral("/logs");
    QDir().mkpath(dir);
    const QString path = dir + QStringLiteral("/Dec_13_2026-21_45_20.log");
    {
        // The inner block closes the file, which writes its text to disk before the manager opens
        // the same path.
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("from the first start\n");
    }

    platform::testing::runTask(LoggerFileManager::instance().init(start));
    QCOMPARE(LoggerFileManager::instance().file(), std::optional<QString>(path));
    QCOMPARE(LoggerFileManager::instance().directory(), std::optional<QString>(dir));
    logger().i(QStringLiteral("second start"));

    // The logger is still in place here, so its line must have reached the disk without waiting
    // for a shutdown.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.at(0), QByteArray("from the first start"));
    // The line carries the real time of writing, so only its start and end can be compared.
    QVERIFY(lines.at(1).startsWith("[I] TIME: "));
    QVERIFY(lines.at(1).endsWith(" second start"));
}

void TestLogger::productionMakesNoFolderAndDropsEverything()
{
    FlavorConfig::fromHostAnswer(QStringLiteral("production"));
    platform::testing::runTask(LoggerFileManager::instance().init());
    QVERIFY(!LoggerFileManager::instance().file());
    QVERIFY(!LoggerFileManager::instance().directory());
    QVERIFY(!QDir(platform::AppPaths::applicationSupport() + QStringLiteral("/logs")).exists());
    // A logger exists even in production, so callers can log without asking for the flavour.
    QVERIFY(hasLogger());
    logger().e(QStringLiteral("swallowed")); // no file, no crash
}

void TestLogger::keepsLinesWrittenBeforeTheLoggerExists()
{
    FlavorConfig::fromHostAnswer(QStringLiteral("qa"));
    // No logger exists yet, so the line has to be held back and written once init() has made the
    // file.
    writeLog(LogLevel::Info, QStringLiteral("reported before the logger"));
    platform::testing::runTask(LoggerFileManager::instance().init());

    QFile file(*LoggerFileManager::instance().file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("reported before the logger"));
}

void TestLogger::assignsOnlyOnce()
{
    assignLogger(std::make_unique<Logger>(false));
    try {
        assignLogger(std::make_unique<Logger>(false));
        // QFAIL records the failure and returns; it is reached only if the second assignment
        // didn't throw.
        QFAIL("a second logger must be refused");
    } catch (const std::exception& e) {
        QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("logger")));
    }
}

QTEST_GUILESS_MAIN(TestLogger)
#include "tst_logger.moc"
