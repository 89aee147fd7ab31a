// spawn, guarded, the error sink, Completer and the test drivers.
#include "async/completer.h"
#include "async/error_sink.h"
#include "async/errors.h"
#include "async/spawn.h"
#include "testing/fake_host.h"
#include "testing/instrumented.h"

#include <QTest>
#include <QTimer>

#include <vector>

using namespace platform;
using namespace platform::testing;

// Derives from Exception, whose stackTrace() the trace tests read. spawnReportsFailureToSink
// compares the text word for word, so the two change together.
class Boom : public Exception {
public:
    Boom()
        : Exception("boom from the diary")
    {
    }
};

// Out of line and with external linkage, so that the throw site shows in the trace by
// name (traces name functions from the dynamic symbol table; others show as module+offset).
[[gnu::noinline]] void throwBoomFromHere();
// Tests search the traces for this function's name, so renaming it means changing those strings
// too.
void throwBoomFromHere() { throw Boom(); }

namespace {

// The gate's value picks the failure: -3 throws a std::runtime_error saying "negative gate -3",
// while 1 goes on to throw Boom. Both happen after the coroutine has suspended, if the gate is
// still open when it is called.
QCoro::Task<int> failAfter(Completer<int> gate)
{
    const int v = co_await gate;
    if (v < 0)
        throw std::runtime_error("negative gate " + std::to_string(v));
    throwBoomFromHere();
    co_return v;
}

// The co_return behind the throw is what makes this a coroutine. Without it the exception would
// leave the call itself, before spawn or runTask had a task to look at.
QCoro::Task<void> failAtOnce() { throw std::logic_error("failed before suspending"); co_return; }

// Writes through `seen` after the wait, so the variable it points to must outlive the coroutine.
QCoro::Task<int> succeedAfter(Completer<int> gate, int* seen)
{
    *seen = co_await gate;
    co_return *seen;
}

QCoro::Task<int> valueLater(Completer<int> gate) { co_return co_await gate; }

QCoro::Task<void> record(Completer<int> c, std::vector<int>* log, int tag)
{
    // co_await binds tighter than the multiplication: a gate completed with 4 logs 41 for tag 1
    // and 42 for tag 2, which shows both the value and who was resumed.
    log->push_back(co_await c * 10 + tag);
}

} // namespace

// Tests of error reporting and of the coroutine helpers. init puts in a sink that collects reports
// in m_reports, a test makes something fail and reads the collected reports, and cleanup takes the
// sink out again. Tests that install a sink of their own replace the collecting one until cleanup.
class TestAsync : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest knows init and cleanup by name and calls them around every test slot, so no report
    // carries over from one test to the next.
    void init();
    void cleanup();

    void spawnReportsFailureToSink();
    void spawnReportsFailureOfStandardException();
    void spawnReportsSynchronousFailure();
    void spawnSuccessReportsNothing();
    void guardedContainsAndReports();
    void guardedRunsCallback();
    void reportErrorSideReportIsNotUnhandled();
    void throwingSinkIsContained();
    void sinkReportingAgainDoesNotRecurse();
    void resetSinkStopsDelivery();
    void exceptionKeepsThrowSiteTrace();
    void exceptionIsCheap();
    void describeTexts();

    void completerResumesWaitersInOrder();
    void completerCompletedBeforeAwait();
    void completerSecondCompletionIgnored();
    void completerFailureRethrows();

    void runTaskReturnsValue();
    void runTaskRethrows();
    void runTaskTimesOut();
    void runTaskSurvivesLaterCompletionAfterTimeout();
    void waitUntilTimesOut();

private:
    std::vector<ErrorReport> m_reports;
};

void TestAsync::init()
{
    m_reports.clear();
    // The sink holds `this`, so it must not stay installed longer than the test object lives;
    // cleanup sees to that.
    setErrorSink([this](const ErrorReport& r) { m_reports.push_back(r); });
}

void TestAsync::cleanup() { resetErrorSink(); }

void TestAsync::spawnReportsFailureToSink()
{
    Completer<int> gate;
    spawn(failAfter(gate));
    QVERIFY(m_reports.empty()); // still waiting
    // Completing resumes the waiting coroutine inline, so the failure is already reported on the
    // next line without a turn of the event loop.
    gate.complete(1);
    QCOMPARE(m_reports.size(), std::size_t(1));
    const ErrorReport& r = m_reports.front();
    QVERIFY(r.unhandled);
    QCOMPARE(QString::fromStdString(r.message), QStringLiteral("boom from the diary"));
    QVERIFY(!r.stackTrace.empty());
    QVERIFY(r.error);
    // Rethrowing the stored pointer shows that the report keeps the original exception with its
    // own type, not just its text.
    bool rethrown = false;
    try {
        std::rethrow_exception(r.error);
    } catch (const Boom&) {
        rethrown = true;
    }
    QVERIFY(rethrown);
    // The trace is the throw site's, kept across the coroutine's rethrow.
    QVERIFY2(QString::fromStdString(r.stackTrace).contains(QStringLiteral("throwBoomFromHere")), r.stackTrace.c_str());
}

void TestAsync::spawnReportsFailureOfStandardException()
{
    Completer<int> gate;
    spawn(failAfter(gate));
    gate.complete(-3);
    QCOMPARE(m_reports.size(), std::size_t(1));
    QVERIFY(m_reports.front().unhandled);
    QCOMPARE(QString::fromStdString(m_reports.front().message), QStringLiteral("negative gate -3"));
    // No trace from the throw site: the one of the report is used.
    QVERIFY(!m_reports.front().stackTrace.empty());
    QVERIFY(QString::fromStdString(m_reports.front().stackTrace).contains(QStringLiteral("\n")));
}

void TestAsync::spawnReportsSynchronousFailure()
{
    // The coroutine runs as soon as it is called, so it has already failed when spawn receives the
    // task.
    spawn(failAtOnce());
    QCOMPARE(m_reports.size(), std::size_t(1));
    QVERIFY(m_reports.front().unhandled);
    QCOMPARE(QString::fromStdString(m_reports.front().message), QStringLiteral("failed before suspending"));
    QVERIFY(!m_reports.front().stackTrace.empty());
}

void TestAsync::spawnSuccessReportsNothing()
{
    Completer<int> gate;
    int seen = 0;
    spawn(succeedAfter(gate, &seen));
    gate.complete(7);
    QCOMPARE(seen, 7);
    // A turn of the event loop gives a report that was queued the chance to arrive before the list
    // is checked.
    QCoreApplication::processEvents();
    QVERIFY(m_reports.empty());
}

void TestAsync::guardedContainsAndReports()
{
    guarded([] { throw std::runtime_error("callback failed"); });
    QCOMPARE(m_reports.size(), std::size_t(1));
    QVERIFY(m_reports[0].unhandled);
    QCOMPARE(QString::fromStdString(m_reports[0].message), QStringLiteral("callback failed"));
    QVERIFY(!m_reports[0].stackTrace.empty());

    // An int has no what() to read, so the report falls back to a fixed text.
    guarded([] { throw 42; });
    QCOMPARE(m_reports.size(), std::size_t(2));
    QCOMPARE(QString::fromStdString(m_reports[1].message), QStringLiteral("unknown error"));
    QVERIFY(m_reports[1].unhandled);

    guarded(throwBoomFromHere);
    QCOMPARE(m_reports.size(), std::size_t(3));
    QVERIFY(QString::fromStdString(m_reports[2].stackTrace).contains(QStringLiteral("throwBoomFromHere")));
}

void TestAsync::guardedRunsCallback()
{
    int calls = 0;
    guarded([&] { ++calls; });
    // A const lvalue, where the call before passed a temporary: guarded has to take both. The
    // calls add 1 and 10, so 11 means that each ran once.
    const auto callback = [&] { calls += 10; };
    guarded(callback);
    QCOMPARE(calls, 11);
    QVERIFY(m_reports.empty());
}

void TestAsync::reportErrorSideReportIsNotUnhandled()
{
    reportError(std::make_exception_ptr(std::runtime_error("side")), false);
    QCOMPARE(m_reports.size(), std::size_t(1));
    QVERIFY(!m_reports[0].unhandled);
    QCOMPARE(QString::fromStdString(m_reports[0].message), QStringLiteral("side"));
    QVERIFY(!m_reports[0].stackTrace.empty());
    // With the second argument left out, the report counts as unhandled.
    reportError(std::make_exception_ptr(std::runtime_error("default")));
    QVERIFY(m_reports[1].unhandled);
}

void TestAsync::throwingSinkIsContained()
{
    int calls = 0;
    // Takes the place of the sink from init. Its exception must stay inside reportError and
    // guarded; if it got out, the test would end here.
    setErrorSink([&](const ErrorReport&) {
        ++calls;
        throw std::runtime_error("sink failed");
    });
    reportError(std::make_exception_ptr(std::runtime_error("first")));
    guarded([] { throw std::runtime_error("second"); });
    QCOMPARE(calls, 2); // the sink still works after failing once
}

void TestAsync::sinkReportingAgainDoesNotRecurse()
{
    int calls = 0;
    setErrorSink([&](const ErrorReport&) {
        ++calls;
        // This inner report must not come back to the sink, which would recurse without end. The
        // count stays at 1 for the outer report and reaches 2 with the next one, so the block ends
        // when the sink returns.
        reportError(std::make_exception_ptr(std::runtime_error("from inside the sink")));
    });
    reportError(std::make_exception_ptr(std::runtime_error("outer")));
    QCOMPARE(calls, 1);
    reportError(std::make_exception_ptr(std::runtime_error("again")));
    QCOMPARE(calls, 2);
}

void TestAsync::resetSinkStopsDelivery()
{
    resetErrorSink();
    reportError(std::make_exception_ptr(std::runtime_error("to stderr (expected)")), false);
    QVERIFY(m_reports.empty());
    setErrorSink(nullptr); // also the default
    guarded([] { throw std::runtime_error("to stderr too (expected)"); });
    QVERIFY(m_reports.empty());
}

void TestAsync::exceptionKeepsThrowSiteTrace()
{
    std::string trace;
    try {
        throwBoomFromHere();
    } catch (const Exception& e) {
        trace = e.stackTrace();
    }
    QVERIFY2(QString::fromStdString(trace).contains(QStringLiteral("throwBoomFromHere")), trace.c_str());
    QVERIFY(QString::fromStdString(trace).startsWith(QStringLiteral("#0 ")));

    const std::string here = currentStackTrace();
    // The class stands outside the unnamed namespace, so its methods have external linkage and can
    // show in the trace by name.
    QVERIFY(QString::fromStdString(here).contains(QStringLiteral("TestAsync::exceptionKeepsThrowSiteTrace")));
}

void TestAsync::exceptionIsCheap()
{
    // Channels throw for every error and not-implemented reply; a throw must not stall the loop.
    // Counted in CPU time, the process's and its children's (a program asked for each frame's
    // name cost about a second a throw), which a busy machine does not stretch.
    const qint64 before = cpuTimeMs();
    // 200 throws within 2000 ms allow 10 ms for each on average; at a second a throw the loop
    // would take about 200 s.
    for (int i = 0; i < 200; ++i) {
        try {
            throwBoomFromHere();
        } catch (const Exception& e) {
            // Reading the trace inside the loop counts the cost of its text as well, wherever that
            // text is made.
            QVERIFY(!e.stackTrace().empty());
        }
    }
    const qint64 used = cpuTimeMs() - before;
    qInfo("200 throws took %lld ms of CPU time", used);
    QVERIFY2(used < 2000, qPrintable(QStringLiteral("200 throws took %1 ms of CPU time").arg(used)));
}

void TestAsync::describeTexts()
{
    // A null pointer is accepted and has its own text, apart from that of an exception of an
    // unknown type.
    QCOMPARE(describe(nullptr), std::string("no error"));
    QCOMPARE(describe(std::make_exception_ptr(std::runtime_error("text"))), std::string("text"));
    QCOMPARE(describe(std::make_exception_ptr(7)), std::string("unknown error"));
}

void TestAsync::completerResumesWaitersInOrder()
{
    Completer<int> c;
    std::vector<int> log;
    // Both coroutines run up to their co_await at once, so they wait in the order of these two
    // lines.
    auto a = record(c, &log, 1);
    auto b = record(c, &log, 2);
    QVERIFY(!c.isCompleted());
    QVERIFY(log.empty());
    c.complete(4); // resumes inline
    QVERIFY(c.isCompleted());
    QCOMPARE(log, (std::vector<int>{41, 42}));
    QVERIFY(a.isReady());
    QVERIFY(b.isReady());
}

void TestAsync::completerCompletedBeforeAwait()
{
    Completer<int> c;
    c.complete(5);
    auto t = valueLater(c);
    // Awaiting a completed gate does not suspend: the task is ready before the event loop has run.
    QVERIFY(t.isReady());
    QCOMPARE(runTask(std::move(t)), 5);
}

void TestAsync::completerSecondCompletionIgnored()
{
    Completer<int> c;
    auto t = valueLater(c);
    c.complete(1);
    // The first outcome stands: neither a second value nor a failure replaces the 1, for the task
    // already resumed or for one that awaits later.
    c.complete(2);
    c.fail(std::make_exception_ptr(std::runtime_error("late")));
    QCOMPARE(runTask(std::move(t)), 1);
    QCOMPARE(runTask(valueLater(c)), 1);
}

void TestAsync::completerFailureRethrows()
{
    Completer<int> c;
    auto t = valueLater(c);
    c.fail(std::make_exception_ptr(std::runtime_error("failed")));
    // The same rule the other way round: a value after a failure is ignored, and the stored
    // exception is thrown again for a later waiter.
    c.complete(3);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(std::move(t)));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(valueLater(c)));
}

void TestAsync::runTaskReturnsValue()
{
    Completer<int> c;
    // The lambda completes its own copy of the completer. Copies share one state, so the task
    // waiting on `c` is resumed.
    QTimer::singleShot(5, [c]() mutable { c.complete(9); });
    QCOMPARE(runTask(valueLater(c)), 9);

    Completer<Done> d;
    QTimer::singleShot(5, [d]() mutable { d.complete({}); });
    runTask([](Completer<Done> d) -> QCoro::Task<void> { co_await d; }(d));
    QVERIFY(d.isCompleted());
}

void TestAsync::runTaskRethrows()
{
    QVERIFY_THROWS_EXCEPTION(std::logic_error, runTask(failAtOnce()));
    Completer<int> c;
    QTimer::singleShot(5, [c]() mutable { c.complete(-1); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(failAfter(c)));
}

void TestAsync::runTaskTimesOut()
{
    Completer<int> never;
    // The gate is never completed, so the exception is runTask's own, thrown after 50 ms.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(valueLater(never), 50));
}

void TestAsync::runTaskSurvivesLaterCompletionAfterTimeout()
{
    // A task given up on may still finish later; that must not touch the gone driver.
    Completer<int> late;
    // One task with a value and one without, since runTask keeps the outcome of a void task in a
    // separate form of its state.
    Completer<Done> lateVoid;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(valueLater(late), 20));
    // The completer goes in as a parameter, so its copy lives in the coroutine's frame. A capture
    // would live in the lambda object, gone after this statement while the task still waits.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             runTask([](Completer<Done> d) -> QCoro::Task<void> { co_await d; }(lateVoid), 20));
    // Fill the stack where the drivers' locals were, then finish both.
    volatile char scribble[4096];
    // The array is volatile so that the compiler does not drop writes nobody reads.
    for (auto& c : scribble)
        c = char(0x5a);
    // Resumes the abandoned task inline; its outcome goes to the state that the driving coroutine
    // still shares, not to the stack just overwritten.
    late.complete(1);
    lateVoid.complete({});
    QCOMPARE(runTask(valueLater(late)), 1);
}

void TestAsync::waitUntilTimesOut()
{
    QElapsedTimer t;
    t.start();
    QVERIFY(!waitUntil([] { return false; }, 50));
    // 45 instead of 50 leaves room for a timer that fires slightly early.
    QVERIFY(t.elapsed() >= 45);
    // Even with no time to wait, the condition is tested once before giving up.
    QVERIFY(waitUntil([] { return true; }, 0));
}

QTEST_GUILESS_MAIN(TestAsync)
#include "tst_platform_async.moc"
