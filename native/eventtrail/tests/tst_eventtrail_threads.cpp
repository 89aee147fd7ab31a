/*
 * Runs several threads that log through the shared trail while the main thread replaces that trail
 * with a recording logger. The main thread waits for part of the events, installs the logger,
 * joins the threads and then reads what was recorded. Each event carries its thread number and
 * index, so loss, repetition and reordering all show up in the final checks.
 */
#include "event_trail.h"
#include "recording_logger.h"

#include <QHash>
#include <QTest>
#include <QVariantMap>
#include <atomic>
#include <thread>

using namespace eventtrail;

class TestEventTrailThreads : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 8 threads log 10,000 events in all while the host installs its logger part way through:
    // every event arrives exactly once, each thread's events in the order it logged them.
    void nothingLostAcrossTheInstallation() {
        constexpr int kThreads = 8;
        constexpr int kPerThread = 1250;
        std::atomic<int> logged{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t, &logged] {
                for (int i = 0; i < kPerThread; ++i) {
                    EventTrail::getEventTrail()->logEvent(
                        UsageLoggerEvent::event(QStringLiteral("Event"), {{"thread", t}, {"index", i}}));
                    ++logged;
                }
            });
        while (logged.load() < kThreads * kPerThread / 3)
            std::this_thread::yield();
        auto host = std::make_shared<RecordingLogger>();
        EventTrail::setEventTrail(host);
        const int loggedAtInstall = logged.load();
        // Joined before the first check, because a failed QCOMPARE returns from the function and
        // destroying a joinable std::thread ends the program.
        for (auto& thread : threads)
            thread.join();

        const auto events = host->events();
        QCOMPARE(int(events.size()), kThreads * kPerThread);
        QVERIFY2(loggedAtInstall < kThreads * kPerThread,
                 "the installation happened while threads were logging");
        QHash<int, int> nextIndex;
        for (const auto& event : events) {
            const QVariantMap params = event->params();
            const int thread = params.value("thread").toInt();
            const int index = params.value("index").toInt();
            // A thread not seen yet is expected to start at 0. If index 5 follows index 3, 5 is
            // compared with 4 and fails.
            QCOMPARE(index, nextIndex.value(thread, 0));
            nextIndex[thread] = index + 1;
        }
        for (int t = 0; t < kThreads; ++t)
            QCOMPARE(nextIndex.value(t), kPerThread);
    }
};

QTEST_GUILESS_MAIN(TestEventTrailThreads)
#include "tst_eventtrail_threads.moc"
