// The analytics service on the logging channel: events, log lines, failure reports and toasts.
#include "analytics/analytics_events.h"
#include "config/flavor_config.h"
#include "service/analytics_service.h"
#include "util/logger.h"

#include <QCborArray>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/Exception.h>
#include <channels/method_codec.h>
#include <sqlite3.h>
#include <storage/key_value_store.h>
#include <async/error_sink.h>
#include <testing/fake_host.h>

// Lets an exception_ptr be a column type in the table of fullDiskIsNamedInTheToast_data, so one
// test body can run over failures of unrelated classes.
Q_DECLARE_METATYPE(std::exception_ptr)

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using Answer = FakeHost::Answer;

namespace {

// The fake host stores scripts and recorded calls under this channel, so scripting and reading
// must both use it.
const QString kLogging = QString::fromLatin1(AnalyticsService::channelName);
// A CBOR null, the answer a host gives when a call succeeds and has nothing to return.
const QCborValue none{nullptr};

class Boom : public std::runtime_error {
public:
    Boom()
        : std::runtime_error("boom") {}
};

// Builds the exception without a throw. The text from what(), "boom", is what the toasts and the
// "message" field are compared with.
std::exception_ptr boom() {
    return std::make_exception_ptr(Boom());
}

// QCborMap keeps its entries in the order they were inserted, so comparing this list checks the
// order of the fields as well as which ones are there.
QStringList keysOf(const QCborMap& map) {
    QStringList keys;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        keys << it.key().toString();
    return keys;
}

} // namespace

class TestAnalyticsService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void eventsKeepTheirOrderAndParameters();
    void eventToast_data();
    void eventToast();
    void logLine();
    void failureToastPerFlavour_data();
    void failureToastPerFlavour();
    void fullDiskIsNamedInTheToast_data();
    void fullDiskIsNamedInTheToast();
    void reportWithErrorIdShowsNothingButIsSent();
    void stackTraceBecomesCauseAndTrace_data();
    void stackTraceBecomesCauseAndTrace();
    void missingHostIsIgnoredOtherFailuresAreNot();
    // Qt Test runs slots in the order they are declared. This one comes last, and what its
    // initialize() call sets up stays in force until cleanupTestCase.
    void unhandledFailuresAreReportedAsSuch();

private:
    // Needs at least one logException call since the last clearCalls, because last() may not be
    // used on an empty list.
    QCborMap lastReport() const { return m_host.calls(kLogging, "logException").last().arguments.toMap(); }

    FakeHost m_host;
    QStringList m_failToasts;
    QStringList m_eventToasts;
    QTemporaryDir m_dir;
};

// Runs once. The fake messenger goes in before the service is first used, so whatever the service
// sends lands in m_host. The two presenters replace real toasts with lists the tests can compare.
void TestAnalyticsService::initTestCase() {
    platform::Messenger::setAppDefault(m_host.appMessenger());
    auto& service = AnalyticsService::instance();
    service.failToastPresenter = [this](const QString& text) { m_failToasts << text; };
    service.successToastPresenter = [this](const QString& text, int ms) {
        // Joins text and duration so one string checks both: "DiaryTabClick" shown for 3000 ms
        // becomes "DiaryTabClick / 3000".
        m_eventToasts << text + QStringLiteral(" / ") + QString::number(ms);
    };
    for (const char* method : {"trackEvent", "log", "logException"})
        m_host.script(kLogging, method, Answer::with(none));
    // The log goes to a temporary directory owned by this object, and
    // reportWithErrorIdShowsNothingButIsSent reads the same path back.
    assignLogger(std::make_unique<Logger>(true, m_dir.filePath("app.log")));
}

void TestAnalyticsService::cleanupTestCase() {
    platform::resetErrorSink();
    resetLoggerForTests();
}

// Runs before each test and each data row. The service is one instance for the whole process, so
// its switches, the flavour and the recorded calls would otherwise leak into the next case. Host
// scripts are not set again here; a test that changes them has to put them back.
void TestAnalyticsService::init() {
    m_host.clearCalls();
    m_failToasts.clear();
    m_eventToasts.clear();
    FlavorConfig::fromHostAnswer("dev");
    AnalyticsService::instance().toastForAnalyticEventsEnabled = false;
    AnalyticsService::instance().showStackTraceInFailToast = false;
}

void TestAnalyticsService::eventsKeepTheirOrderAndParameters() {
    auto& service = AnalyticsService::instance();
    // Not awaited one by one: the calls still leave in program order.
    auto first = service.trackEvent(NoteScreenEvents::open("diary"));
    // Created while the first task has not yet been waited for, which is what makes the order of
    // the two recorded calls worth checking.
    auto second = service.trackEvent(MainScreenEvents::diary());
    runTask(std::move(first));
    runTask(std::move(second));

    const auto calls = m_host.calls(kLogging, "trackEvent");
    QCOMPARE(calls.size(), 2);
    // Diagnostic notation turns the whole map into text, so key order, value types and any extra
    // field are compared in one go.
    QCOMPARE(calls[0].arguments.toDiagnosticNotation(),
             QStringLiteral(R"({"name": "NoteOpen", "params": {"from": "diary"}})"));
    // No parameters: an empty map, never none.
    QCOMPARE(calls[1].arguments.toDiagnosticNotation(),
             QStringLiteral(R"({"name": "DiaryTabClick", "params": {}})"));
}

// A toast needs both the switch and a flavour other than production. The text is the event name
// followed by its parameters in braces, or the bare name if it has none: "NoteOpen {from = diary}"
// against "DiaryTabClick".
void TestAnalyticsService::eventToast_data() {
    QTest::addColumn<QString>("flavor");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("toasts");
    QTest::newRow("dev, on") << "dev" << true
                             << QStringList{"NoteOpen {from = diary} / 3000", "DiaryTabClick / 3000"};
    QTest::newRow("qa, on") << "qa" << true
                            << QStringList{"NoteOpen {from = diary} / 3000", "DiaryTabClick / 3000"};
    QTest::newRow("dev, off") << "dev" << false << QStringList{};
    QTest::newRow("production, on") << "production" << true << QStringList{};
}

void TestAnalyticsService::eventToast() {
    QFETCH(QString, flavor);
    QFETCH(bool, enabled);
    QFETCH(QStringList, toasts);
    FlavorConfig::fromHostAnswer(flavor);
    AnalyticsService::instance().toastForAnalyticEventsEnabled = enabled;
    runTask(AnalyticsService::instance().trackEvent(NoteScreenEvents::open("diary")));
    runTask(AnalyticsService::instance().trackEvent(MainScreenEvents::diary()));
    // Comparing whole lists also fixes the number and order of toasts; for the "off" and
    // production rows the list must be empty.
    QCOMPARE(m_eventToasts, toasts);
}

void TestAnalyticsService::logLine() {
    runTask(AnalyticsService::instance().log("Current date: 2026-12-13 09:00:00"));
    QCOMPARE(m_host.calls(kLogging, "log").first().arguments.toDiagnosticNotation(),
             QStringLiteral(R"({"message": "Current date: 2026-12-13 09:00:00"})"));
}

void TestAnalyticsService::failureToastPerFlavour_data() {
    QTest::addColumn<QString>("flavor");
    QTest::addColumn<bool>("withTrace");
    QTest::addColumn<QString>("toast");
    QTest::newRow("production") << "production" << true << "Something went wrong";
    QTest::newRow("dev") << "dev" << false << "Something went wrong => boom";
    // With the trace switch on, the stack text follows the message directly, with no separator and
    // with its own newline kept: "boom" and then "#0 f() ...".
    QTest::newRow("qa with trace") << "qa" << true << "Something went wrong => boom#0 f() (/src/a.cpp:3)\n";
    QTest::newRow("production ignores the trace switch") << "production" << true << "Something went wrong";
}

void TestAnalyticsService::failureToastPerFlavour() {
    QFETCH(QString, flavor);
    QFETCH(bool, withTrace);
    QFETCH(QString, toast);
    FlavorConfig::fromHostAnswer(flavor);
    AnalyticsService::instance().showStackTraceInFailToast = withTrace;

    // A fixed stack text is passed in so that the toast can be compared exactly; a real stack
    // would differ from build to build.
    runTask(AnalyticsService::instance().logException(boom(), "#0 f() (/src/a.cpp:3)\n"));

    QCOMPARE(m_failToasts, QStringList{toast});
    const QCborMap report = lastReport();
    // There is no "errorId" key here because no id was given; the key is left out, not sent as
    // null.
    QCOMPARE(keysOf(report), (QStringList{"message", "unhandled", "cause", "trace"}));
    QCOMPARE(report.value(QStringLiteral("message")).toString(), QStringLiteral("boom"));
    // The unhandled flag was not passed, so this checks the default. A missing key would give an
    // undefined value, which does not equal false.
    QCOMPARE(report.value(QStringLiteral("unhandled")), QCborValue(false));
}

// Three layers tell of a full disk in their own way: a flag on StoreWriteError, the result code
// SQLITE_FULL, and the platform code "no_space". The last two rows use the same classes with
// another cause and must keep the generic text, so the class alone does not decide.
void TestAnalyticsService::fullDiskIsNamedInTheToast_data() {
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<QString>("toast");
    const QString full = QStringLiteral("Not saved: the disk is full");
    QTest::newRow("settings file") << std::make_exception_ptr(platform::StoreWriteError("No space left", true)) << full;
    QTest::newRow("entry store") << std::make_exception_ptr(SQLite::Exception("database or disk is full", SQLITE_FULL))
                                 << full;
    QTest::newRow("compressed photo") << std::make_exception_ptr(platform::PlatformException("no_space")) << full;
    QTest::newRow("settings file, other cause")
        << std::make_exception_ptr(platform::StoreWriteError("Permission denied")) << "Something went wrong";
    QTest::newRow("entry store, other cause")
        << std::make_exception_ptr(SQLite::Exception("disk I/O error", SQLITE_IOERR)) << "Something went wrong";
}

// A write the full disk refused says so, in place of the generic text.
void TestAnalyticsService::fullDiskIsNamedInTheToast() {
    QFETCH(std::exception_ptr, failure);
    QFETCH(QString, toast);
    // In production the generic toast carries no " => " detail, so the rows with another cause can
    // expect the bare text.
    FlavorConfig::fromHostAnswer("production");
    runTask(AnalyticsService::instance().logException(failure, "#0 f() (/src/a.cpp:3)\n"));
    QCOMPARE(m_failToasts, QStringList{toast});
}

void TestAnalyticsService::reportWithErrorIdShowsNothingButIsSent() {
    runTask(AnalyticsService::instance().logErrorId("QX-1812"));

    QVERIFY(m_failToasts.isEmpty());
    const QCborMap report = lastReport();
    QCOMPARE(keysOf(report), (QStringList{"message", "unhandled", "cause", "trace", "errorId"}));
    // The id serves as the message too, since there is no exception to take one from.
    QCOMPARE(report.value(QStringLiteral("message")).toString(), QStringLiteral("QX-1812"));
    QCOMPARE(report.value(QStringLiteral("errorId")).toString(), QStringLiteral("QX-1812"));
    QVERIFY(!report.value(QStringLiteral("trace")).toArray().isEmpty()); // the current stack

    // The console line is still written.
    QFile log(m_dir.filePath("app.log"));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().contains("[I] TIME: "));
}

void TestAnalyticsService::stackTraceBecomesCauseAndTrace_data() {
    QTest::addColumn<QString>("stack");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("trace");
    QTest::newRow("empty") << ""
                           << "unknown"
                           << "[]";
    QTest::newRow("source and line")
        << "#0 diary::NotesModel::addNote() (/src/app/notes_model.cpp:42)\n#1 main\n"
        << "/src/app/notes_model.cpp 42 in diary::NotesModel::addNote()"
        << R"x([{"uri": "file:///src/app/notes_model.cpp", "line": 42, "member": "diary::NotesModel::addNote()"}, )x"
           R"x({"uri": "unknown", "line": 0, "member": "main"}])x";
    QTest::newRow("module and offset only")
        << "#0 libApp.so+0x1f2a\n"
        << "libApp.so+0x1f2a in empty"
        << R"([{"uri": "libApp.so+0x1f2a", "line": 0, "member": "empty"}])";
}

void TestAnalyticsService::stackTraceBecomesCauseAndTrace() {
    QFETCH(QString, stack);
    QFETCH(QString, cause);
    QFETCH(QString, trace);
    runTask(AnalyticsService::instance().logException(boom(), stack.toStdString(), false, std::nullopt));
    const QCborMap report = lastReport();
    QCOMPARE(report.value(QStringLiteral("cause")).toString(), cause);
    QCOMPARE(report.value(QStringLiteral("trace")).toDiagnosticNotation(), trace);
}

void TestAnalyticsService::missingHostIsIgnoredOtherFailuresAreNot() {
    auto& service = AnalyticsService::instance();
    for (const char* method : {"trackEvent", "log", "logException"})
        m_host.script(kLogging, method, Answer::notImplemented());
    runTask(service.trackEvent(MainScreenEvents::calendar()));
    runTask(service.log("x"));
    runTask(service.logException(boom()));
    // All three calls were still sent; only the answer that nobody handles them was ignored. The
    // tasks above would have thrown here otherwise.
    QCOMPARE(m_host.calls(kLogging).size(), 3);

    // An error answer differs from no handler at all: it must reach the caller as a
    // PlatformException, also from logException itself.
    m_host.script(kLogging, "trackEvent", Answer::error("down"));
    m_host.script(kLogging, "logException", Answer::error("down"));
    QVERIFY_THROWS_EXCEPTION(platform::PlatformException,
                             runTask(service.trackEvent(MainScreenEvents::calendar())));
    QVERIFY_THROWS_EXCEPTION(platform::PlatformException, runTask(service.logException(boom())));
    // Puts back the answers from initTestCase, which runs only once. The next test needs
    // logException to succeed.
    for (const char* method : {"trackEvent", "log", "logException"})
        m_host.script(kLogging, method, Answer::with(none));
}

void TestAnalyticsService::unhandledFailuresAreReportedAsSuch() {
    AnalyticsService::instance().initialize();
    AnalyticsService::instance().initialize(); // a second call changes nothing

    platform::reportError(boom(), true);

    // reportError gives no task to wait on, so the test waits until the report shows up at the
    // host before it reads it.
    QVERIFY(platform::testing::waitUntil([&] { return m_host.calls(kLogging, "logException").size() == 1; }));
    QCOMPARE(lastReport().value(QStringLiteral("unhandled")), QCborValue(true));
    QCOMPARE(lastReport().value(QStringLiteral("message")).toString(), QStringLiteral("boom"));
    QCOMPARE(m_failToasts.size(), 1);
}

// The class with Q_OBJECT is in a .cpp file, so the moc output has to be included here, after the
// class, for the test to link.
QTEST_MAIN(TestAnalyticsService)
#include "tst_analytics_service.moc"
