/*
 * Checks that named time spans are measured correctly, mostly against a test clock that moves only
 * when told to, so results can be compared exactly. TimeMeasurer is used through static calls and
 * keeps its names between test functions, which is why the functions use different names. One case
 * runs on the real clock, and one calls in from several threads.
 */
#include "foundation/clock.h"
#include "time_measurer.h"

#include <QTest>
#include <thread>

using namespace corekit;

class TestTimeMeasurer : public QObject {
    Q_OBJECT

    std::shared_ptr<TestClock> m_clock;

private Q_SLOTS:
    // Installs a new clock standing at 5000 seconds before a test function runs, which also undoes
    // the switch made by realClock().
    void init() {
        m_clock = std::make_shared<TestClock>(5000);
        Clock::install(m_clock);
    }
    // A null pointer brings back the real clock.
    void cleanupTestCase() { Clock::install(nullptr); }

    void resultsBeforeAnEnd() {
        QCOMPARE(TimeMeasurer::resultSeconds("unknown"), 0.0);
        // Ending a name that was never started is ignored and leaves no result behind.
        TimeMeasurer::end("never started");
        QCOMPARE(TimeMeasurer::resultSeconds("never started"), 0.0);
        TimeMeasurer::start("running");
        m_clock->advance(3);
        // A span that is still running reports zero, not the 3 seconds passed so far.
        QCOMPARE(TimeMeasurer::resultSeconds("running"), 0.0);
    }

    void oneMeasurement() {
        TimeMeasurer::start("load");
        m_clock->advance(1.5);
        TimeMeasurer::end("load");
        m_clock->advance(10);
        // Asked twice, because reading a result must not use it up; the 10 seconds after the end
        // do not count either.
        for (int ask = 0; ask < 2; ++ask) {
            QCOMPARE(TimeMeasurer::resultSeconds("load"), 1.5);
            QCOMPARE(TimeMeasurer::resultMilliseconds("load"), 1500.0);
            QCOMPARE(TimeMeasurer::resultNanoseconds("load"), 1.5e9);
        }
        // A second end changes nothing.
        TimeMeasurer::end("load");
        QCOMPARE(TimeMeasurer::resultSeconds("load"), 1.5);
    }

    void startingAgainRestarts() {
        TimeMeasurer::start("screen");
        m_clock->advance(2);
        TimeMeasurer::start("screen");
        m_clock->advance(1);
        TimeMeasurer::end("screen");
        // The second start drops the first 2 seconds, so only the last one counts.
        QCOMPARE(TimeMeasurer::resultSeconds("screen"), 1.0);
    }

    void overlappingNames() {
        TimeMeasurer::start("a");
        m_clock->advance(1);
        TimeMeasurer::start("b");
        m_clock->advance(2);
        TimeMeasurer::end("a");
        m_clock->advance(4);
        TimeMeasurer::end("b");
        // Spans are independent: a runs from 0 to 3, b from 1 to 7, which is 6 seconds.
        QCOMPARE(TimeMeasurer::resultSeconds("a"), 3.0);
        QCOMPARE(TimeMeasurer::resultSeconds("b"), 6.0);
    }

    // Unlike a restarted name in TimeMeasurer, an item that is measuring ignores a further start,
    // giving 5002 - 5000 = 2 seconds.
    void anItemStartsOnce() {
        TimeMeasurerItem item;
        QVERIFY(!item.isMeasuring());
        item.end();
        QCOMPARE(item.resultSeconds(), 0.0);
        item.start();
        m_clock->advance(1);
        item.start(); // already measuring: keeps the first start
        m_clock->advance(1);
        item.end();
        QCOMPARE(item.resultSeconds(), 2.0);
        QCOMPARE(item.startTime(), 5000.0);
    }

    void realClock() {
        Clock::install(nullptr);
        TimeMeasurer::start("real");
        QTest::qWait(50); // real time: the measured span
        TimeMeasurer::end("real");
        const double seconds = TimeMeasurer::resultSeconds("real");
        // The lower bound allows for a timer firing a little early, the upper one for a busy
        // machine.
        QVERIFY2(seconds >= 0.04 && seconds < 5, qPrintable(QString::number(seconds)));
    }

    void manyThreads() {
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([t, clock = m_clock] {
                // A name of its own and one shared by all threads test separate and contested
                // entries together.
                const QString name = QStringLiteral("thread %1").arg(t);
                for (int i = 0; i < 200; ++i) {
                    TimeMeasurer::start(name);
                    TimeMeasurer::start(QStringLiteral("shared"));
                    TimeMeasurer::end(name);
                    TimeMeasurer::end(QStringLiteral("shared"));
                    TimeMeasurer::resultSeconds(QStringLiteral("shared"));
                }
            });
        for (auto& thread : threads)
            thread.join();
        // The test clock stood still: every measurement took no time.
        QCOMPARE(TimeMeasurer::resultSeconds("thread 3"), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestTimeMeasurer)
#include "tst_corekit_time_measurer.moc"
