// Clocks and timer sources.
#include "async/error_sink.h"
#include "locator/service_locator.h"
#include "testing/fake_host.h"
#include "time/clock.h"

#include <QElapsedTimer>
#include <QTest>

#include <vector>

using namespace platform;
using namespace platform::testing;
using namespace std::chrono_literals;

namespace {

// The body runs at once up to the first co_await, so "start" is logged before the caller gets the
// task. The log is a pointer, so it must outlive the task.
QCoro::Task<void> sleepTwice(std::vector<QString>* log)
{
    log->push_back(QStringLiteral("start"));
    co_await TimerSource::current().sleep(100ms);
    log->push_back(QStringLiteral("after 100"));
    co_await TimerSource::current().sleep(50ms);
    log->push_back(QStringLiteral("after 150"));
}

} // namespace

class TestTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void nothingFiresBeforeAdvance();
    void firesInTimeOrder();
    void equalTimesFireInOrderOfScheduling();
    void timersScheduledWhileFiring();
    void advanceAccumulates();
    void destroyedContextSkipsTimer();
    void throwingCallbackIsReported();
    void sleepWithInstalledManualSource();
    void sleepsInSequence();
    void installNullRestoresRealTimers();
    void realTimerSleep();
    void realTimerWithContext();

    void fixedClock();
    void systemClock();
    void manualClockMovesNowAndTimersTogether();
    void theOneClockComesFromTheLocator();
};

void TestTime::cleanup()
{
    TimerSource::install(nullptr);
    // Drops a clock that a test registered; otherwise Clock::current() would hand it to the next
    // test, and with it that clock's own timers.
    ServiceLocator::instance().reset();
    // The sinks set by these tests capture a local vector by reference, so none may stay installed
    // once its test has returned.
    resetErrorSink();
}

void TestTime::nothingFiresBeforeAdvance()
{
    ManualTimerSource timers;
    int fired = 0;
    timers.singleShot(10ms, nullptr, [&] { ++fired; });
    timers.singleShot(0ms, nullptr, [&] { ++fired; });
    QCOMPARE(timers.pending(), 2);
    // The event loop does not fire them.
    QTest::qWait(20); // real time: past the timers' delays
    QCOMPARE(fired, 0);
    // Due times are compared with <=, so at time 0 the entry due at 0 fires and the one due at 10
    // stays.
    timers.advance(0ms); // a zero-delay timer is due now
    QCOMPARE(fired, 1);
    timers.advance(9ms);
    QCOMPARE(fired, 1);
    QCOMPARE(timers.pending(), 1);
    timers.advance(1ms);
    QCOMPARE(fired, 2);
    QCOMPARE(timers.pending(), 0);
    // A fired timer has left the queue, so even a long advance cannot run it twice.
    timers.advance(1h);
    QCOMPARE(fired, 2);
}

void TestTime::firesInTimeOrder()
{
    ManualTimerSource timers;
    QStringList log;
    timers.singleShot(30ms, nullptr, [&] { log << "30"; });
    timers.singleShot(10ms, nullptr, [&] { log << "10"; });
    timers.singleShot(20ms, nullptr, [&] { log << "20"; });
    timers.singleShot(1000ms, nullptr, [&] { log << "1000"; });
    // The queue is sorted by due time, not by order of arrival. The loop stops at the first entry
    // past 100, which leaves the one at 1000 pending.
    timers.advance(100ms);
    QCOMPARE(log, (QStringList{"10", "20", "30"}));
    QCOMPARE(timers.pending(), 1);
}

void TestTime::equalTimesFireInOrderOfScheduling()
{
    ManualTimerSource timers;
    QStringList log;
    // The tag is captured by value because the loop variable is gone when the callbacks run.
    for (const char* tag : {"a", "b", "c"})
        timers.singleShot(5ms, nullptr, [&log, tag] { log << tag; });
    timers.advance(3ms);
    timers.singleShot(2ms, nullptr, [&] { log << "d"; }); // due at 5ms too, scheduled last
    // All four share the key 5ms (0 + 5 and 3 + 2). A multimap puts a new equal key behind the
    // existing ones, so "d" comes last.
    timers.advance(2ms);
    QCOMPARE(log, (QStringList{"a", "b", "c", "d"}));
}

void TestTime::timersScheduledWhileFiring()
{
    ManualTimerSource timers;
    QStringList log;
    timers.singleShot(10ms, nullptr, [&] {
        log << "10";
        // Counted from the firing timer's time, so due at 15 and 40.
        timers.singleShot(5ms, nullptr, [&] { log << "15"; });
        timers.singleShot(30ms, nullptr, [&] { log << "40"; });
    });
    timers.singleShot(20ms, nullptr, [&] { log << "20"; });
    // The loop looks up the earliest entry again after each callback, so the new timer at 15
    // overtakes the older one at 20. The one at 40 lies beyond 25 and waits.
    timers.advance(25ms);
    QCOMPARE(log, (QStringList{"10", "15", "20"}));
    timers.advance(15ms);
    QCOMPARE(log, (QStringList{"10", "15", "20", "40"}));
}

void TestTime::advanceAccumulates()
{
    ManualTimerSource timers;
    timers.advance(50ms);
    int fired = 0;
    timers.singleShot(20ms, nullptr, [&] { ++fired; }); // due at 70ms
    timers.advance(10ms);
    // Time stands at 50 + 10 + 9 = 69ms, one short of the due time.
    timers.advance(9ms);
    QCOMPARE(fired, 0);
    timers.advance(1ms);
    QCOMPARE(fired, 1);
}

// A timer whose context has died must be told apart from one that never had a context: the first
// is skipped, the second fires. The increments 1 and 10 show in the sum which callback ran.
void TestTime::destroyedContextSkipsTimer()
{
    ManualTimerSource timers;
    int fired = 0;
    auto context = std::make_unique<QObject>();
    QObject living;
    timers.singleShot(10ms, context.get(), [&] { fired += 1; });
    timers.singleShot(10ms, &living, [&] { fired += 10; });
    context.reset();
    timers.advance(10ms);
    QCOMPARE(fired, 10);
    // The skipped timer is taken out of the queue as well, so it does not linger as pending.
    QCOMPARE(timers.pending(), 0);
}

void TestTime::throwingCallbackIsReported()
{
    std::vector<ErrorReport> reports;
    setErrorSink([&](const ErrorReport& r) { reports.push_back(r); });
    ManualTimerSource timers;
    int fired = 0;
    // The exception ends in the error sink instead of unwinding through advance(), which then goes
    // on to the timer at 2ms.
    timers.singleShot(1ms, nullptr, [] { throw std::runtime_error("timer failed"); });
    timers.singleShot(2ms, nullptr, [&] { ++fired; });
    timers.advance(5ms);
    QCOMPARE(fired, 1); // the next timer still fires
    QCOMPARE(reports.size(), std::size_t(1));
    QVERIFY(reports[0].unhandled);
    QCOMPARE(QString::fromStdString(reports[0].message), QStringLiteral("timer failed"));
}

void TestTime::sleepWithInstalledManualSource()
{
    auto timers = std::make_shared<ManualTimerSource>();
    TimerSource::install(timers);
    QCOMPARE(&TimerSource::current(), timers.get());

    auto sleeping = TimerSource::current().sleep(1s);
    // sleep() arms its timer when called, not when awaited, so it is already pending although
    // nothing awaits the task yet.
    QCOMPARE(timers->pending(), 1);
    QTest::qWait(20); // real time: the loop runs a while
    QVERIFY(!sleeping.isReady());
    timers->advance(999ms);
    QVERIFY(!sleeping.isReady());
    timers->advance(1ms);
    QVERIFY(sleeping.isReady());
    runTask(std::move(sleeping));
}

void TestTime::sleepsInSequence()
{
    auto timers = std::make_shared<ManualTimerSource>();
    TimerSource::install(timers);
    std::vector<QString> log;
    // Both sleeps reach the manual source through TimerSource::current(): with no clock
    // registered, the system clock hands out the installed timers.
    auto task = sleepTwice(&log);
    QCOMPARE(log, std::vector<QString>{QStringLiteral("start")});
    timers->advance(100ms);
    QCOMPARE(log.size(), std::size_t(2));
    // The coroutine resumes inside advance(), so on return it has already armed the second sleep,
    // due at 100 + 50 = 150ms.
    QCOMPARE(timers->pending(), 1);
    timers->advance(49ms);
    QCOMPARE(log.size(), std::size_t(2));
    timers->advance(1ms);
    QCOMPARE(log.back(), QStringLiteral("after 150"));
    QVERIFY(task.isReady());

    // One advance over both sleeps runs both: the second is scheduled while the first fires.
    log.clear();
    auto again = sleepTwice(&log);
    // The source already stands at 150ms, so these sleeps end at 250 and 300, and the advance
    // reaches exactly 300.
    timers->advance(150ms);
    QCOMPARE(log.size(), std::size_t(3));
    QVERIFY(again.isReady());
}

void TestTime::installNullRestoresRealTimers()
{
    TimerSource::install(std::make_shared<ManualTimerSource>());
    QVERIFY(dynamic_cast<ManualTimerSource*>(&TimerSource::current()));
    TimerSource::install(nullptr);
    QVERIFY(dynamic_cast<QtTimerSource*>(&TimerSource::current()));
}

void TestTime::realTimerSleep()
{
    // With a manual source left installed, nobody would advance the time and the sleep below would
    // not end.
    QVERIFY(dynamic_cast<QtTimerSource*>(&TimerSource::current()));
    QElapsedTimer elapsed;
    elapsed.start();
    runTask(TimerSource::current().sleep(30ms));
    // Only a lower bound, with 5ms of slack under the 30ms delay: a busy machine may wake late
    // without failing the test.
    QVERIFY2(elapsed.elapsed() >= 25, qPrintable(QString::number(elapsed.elapsed())));
}

void TestTime::realTimerWithContext()
{
    QtTimerSource timers;
    int fired = 0;
    auto gone = std::make_unique<QObject>();
    QObject living;
    timers.singleShot(5ms, gone.get(), [&] { fired += 1; });
    timers.singleShot(5ms, &living, [&] { fired += 10; });
    timers.singleShot(5ms, nullptr, [&] { fired += 100; });
    gone.reset();
    // 110 is the living context's 10 plus 100 for the timer without one. A total of 111 would also
    // end the wait, but fails the exact comparison below.
    QVERIFY(waitUntil([&] { return fired >= 110; }, 2000));
    QTest::qWait(20); // a while with nothing to wait for: the gone context's timer may not fire in it
    QCOMPARE(fired, 110);

    std::vector<ErrorReport> reports;
    setErrorSink([&](const ErrorReport& r) { reports.push_back(r); });
    timers.singleShot(1ms, nullptr, [] { throw std::runtime_error("real timer failed"); });
    QVERIFY(waitUntil([&] { return !reports.empty(); }, 2000));
    QVERIFY(reports[0].unhandled);
}

void TestTime::fixedClock()
{
    const QDateTime start(QDate(2026, 3, 29), QTime(1, 30), Qt::UTC);
    FixedClock clock(start);
    QCOMPARE(clock.now(), start);
    QCOMPARE(clock.nowMs(), start.toMSecsSinceEpoch());
    // UTC has no daylight-saving jumps, so 01:30 plus 90 minutes is exactly 03:00.
    clock.advance(90min);
    QCOMPARE(clock.now(), start.addSecs(90 * 60));
    clock.advance(1ms);
    QCOMPARE(clock.nowMs(), start.toMSecsSinceEpoch() + 90 * 60 * 1000 + 1);
    const QDateTime later(QDate(2027, 1, 1), QTime(0, 0), Qt::UTC);
    clock.set(later);
    QCOMPARE(clock.now(), later);
    const Clock& asClock = clock;
    QCOMPARE(asClock.now(), later);
}

void TestTime::systemClock()
{
    SystemClock clock;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = clock.nowMs();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Bracketing the reading avoids a guessed tolerance; equality is allowed because all three may
    // fall in the same millisecond.
    QVERIFY(before <= now && now <= after);
    QCOMPARE(clock.now().timeSpec(), Qt::LocalTime);
}

void TestTime::manualClockMovesNowAndTimersTogether()
{
    const QDateTime start(QDate(2026, 3, 5), QTime(8, 59, 30));
    ManualClock clock(start);
    std::vector<QDateTime> seen;
    QObject context;
    clock.timers().singleShot(30s, &context, [&] { seen.push_back(clock.now()); });
    clock.timers().singleShot(10s, nullptr, [&] {
        seen.push_back(clock.now());
        // Armed while firing: runs within the same advance, at its own moment.
        clock.timers().singleShot(5s, nullptr, [&] { seen.push_back(clock.now()); });
    });
    QCOMPARE(clock.now(), start);
    // The timer armed first is due last. Time runs from 08:59:30 through the firings at :40 and
    // :45 and stops at :50, leaving the 30s timer for 09:00:00.
    clock.advance(20s);
    QCOMPARE(seen, (std::vector<QDateTime>{start.addSecs(10), start.addSecs(15)}));
    QCOMPARE(clock.now(), start.addSecs(20));
    QCOMPARE(clock.pending(), 1);
    clock.advance(10s);
    QCOMPARE(seen.back(), start.addSecs(30));
    QCOMPARE(clock.pending(), 0);
}

void TestTime::theOneClockComesFromTheLocator()
{
    // None registered: the system clock with the real (or installed) timers.
    QVERIFY(dynamic_cast<SystemClock*>(Clock::current().get()));
    QVERIFY(dynamic_cast<QtTimerSource*>(&TimerSource::current()));

    auto clock = std::make_shared<ManualClock>(QDateTime(QDate(2026, 3, 5), QTime(12, 0)));
    // Registered under the interface type, since Clock::current() looks up Clock and not
    // ManualClock.
    ServiceLocator::instance().registerSingleton<Clock>(clock, "Clock");
    QCOMPARE(Clock::current().get(), clock.get());
    // ManualClock overrides timers(), so its own source takes precedence over the installed one.
    QCOMPARE(&TimerSource::current(), &clock->timers());
    auto sleeping = TimerSource::current().sleep(1min);
    clock->advance(59s);
    QVERIFY(!sleeping.isReady());
    clock->advance(1s);
    QVERIFY(sleeping.isReady());
    QCOMPARE(Clock::current()->now().time(), QTime(12, 1));

    // A fixed clock in the locator keeps the installed timers.
    auto manual = std::make_shared<ManualTimerSource>();
    TimerSource::install(manual);
    // This registration takes the manual clock's place. The date may be invalid because only
    // timers() matters here, which FixedClock inherits from Clock.
    ServiceLocator::instance().registerSingleton<Clock>(std::make_shared<FixedClock>(QDateTime()), "Clock");
    QCOMPARE(&TimerSource::current(), manual.get());
}

// Runs the tests under a QCoreApplication, which gives the real timers an event loop without
// needing a display.
QTEST_GUILESS_MAIN(TestTime)
#include "tst_platform_time.moc"
