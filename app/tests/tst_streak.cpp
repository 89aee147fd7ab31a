// The writing streak under a fixed clock in Europe/Berlin: counting days, breaks, the
// complete streak, what is shown after a save, and the two daylight-saving changes.
#include "streak_screens/streak_presentation.h"
#include "tst_streak_support.h"
#include "models/settings_model.h"

#include <QTest>
#include <QTimeZone>

using namespace streak_test;

class TestStreak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void countsSaves_data();
    void countsSaves();
    void everySaveReschedulesWhileOpen();
    void seventhDayCompletesAndStops();
    void brokenStreakClearedWhenThemesOpen();
    void dialogBehavior_data();
    void dialogBehavior();
    void switchedOffShowsNothing();
    void debugCountFollowsOldCount();

private:
    std::unique_ptr<Fixture> make(const QDateTime& now)
    {
        auto f = std::make_unique<Fixture>(now);
        f->registerServices();
        return f;
    }
};

void TestStreak::initTestCase()
{
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
}

void TestStreak::countsSaves_data()
{
    QTest::addColumn<QList<QDateTime>>("saves");
    QTest::addColumn<int>("count");
    QTest::newRow("same day twice") << QList<QDateTime>{local(2025, 6, 2, 9), local(2025, 6, 2, 20)} << 1;
    QTest::newRow("Monday, Tuesday") << QList<QDateTime>{local(2025, 6, 2), local(2025, 6, 3)} << 2;
    QTest::newRow("Monday, Wednesday") << QList<QDateTime>{local(2025, 6, 2), local(2025, 6, 4)} << 1;
    QTest::newRow("23:50 then 00:10") << QList<QDateTime>{local(2025, 6, 2, 23, 50), local(2025, 6, 3, 0, 10)} << 2;
    // Sunday 30 March 2025 has 23 hours: 24 hours before Monday 00:30 is Saturday evening.
    QTest::newRow("after the 23-hour day") << QList<QDateTime>{local(2025, 3, 30, 20), local(2025, 3, 31, 0, 30)} << 2;
    // Sunday 26 October 2025 has 25 hours: 24 hours before Sunday 23:30 is still Sunday.
    QTest::newRow("end of the 25-hour day") << QList<QDateTime>{local(2025, 10, 25, 20), local(2025, 10, 26, 23, 30)} << 2;
    QTest::newRow("clock moved back") << QList<QDateTime>{local(2025, 6, 4), local(2025, 6, 3)} << 1;
    QTest::newRow("three days") << QList<QDateTime>{local(2025, 6, 1), local(2025, 6, 2), local(2025, 6, 3)} << 3;
}

void TestStreak::countsSaves()
{
    QFETCH(QList<QDateTime>, saves);
    QFETCH(int, count);
    auto f = make(saves.first());
    for (const auto& at : saves) {
        f->clock->set(at);
        f->service->recordValuableAction(appModels());
        f->settle();
    }
    QCOMPARE(f->actions->count(), count);
    // The counted action of the last day is that day's first save.
    const QDateTime firstOfLastDay = *std::find_if(saves.begin(), saves.end(), [&](const QDateTime& at) {
        return at.date() == saves.last().date();
    });
    QCOMPARE(f->field->lastActionDate(), std::optional<QDateTime>(firstOfLastDay));
}

void TestStreak::everySaveReschedulesWhileOpen()
{
    auto f = make(local(2025, 6, 2, 9));
    f->storage->setIsReminderEnabled(true);
    // First save ever: the rebuild sees the count before the save (0), so only the ordinary reminder.
    f->service->recordValuableAction(appModels());
    QVERIFY(platform::testing::waitUntil([&] { return f->notificationCalls().size() == 5; }));
    QCOMPARE(f->notificationCalls(), (QStringList{"cancel 11", "cancel 10", "cancel 31", "cancel 30",
                                                  "schedule 10 dailyLogging 2025-06-02 21:00 every 1"}));
    f->settle();
    QCOMPARE(f->actions->count(), 1);

    // Second save the same day: not counted, but rebuilt with the streak set and an ordinary
    // reminder for today, since today is already written.
    f->host.clearCalls();
    f->clock->set(local(2025, 6, 2, 18));
    f->service->recordValuableAction(appModels());
    QVERIFY(platform::testing::waitUntil([&] { return f->notificationCalls().size() == 7; }));
    QCOMPARE(f->notificationCalls().mid(4), (QStringList{"schedule 11 dailyLogging 2025-06-02 21:00 once",
                                                         "schedule 30 streak 2025-06-03 21:00 once",
                                                         "schedule 10 dailyLogging 2025-06-04 21:00 every 1"}));
    f->settle();
    QCOMPARE(f->actions->count(), 1);
}

void TestStreak::seventhDayCompletesAndStops()
{
    auto f = make(local(2025, 6, 7, 10));
    f->storage->setIsReminderEnabled(true);
    f->setStreak(6, local(2025, 6, 6, 20));
    f->service->recordValuableAction(appModels());
    // The rebuild of the seventh save still sees 6, so the streak set; today is already
    // written, so today's reminder is the ordinary one.
    QVERIFY(platform::testing::waitUntil([&] { return f->notificationCalls().size() == 7; }));
    QCOMPARE(f->notificationCalls().mid(4), (QStringList{"schedule 11 dailyLogging 2025-06-07 21:00 once",
                                                         "schedule 30 streak 2025-06-08 21:00 once",
                                                         "schedule 10 dailyLogging 2025-06-09 21:00 every 1"}));
    f->settle();
    QCOMPARE(f->actions->count(), 7);
    QVERIFY(f->actions->isLimitReached());
    QVERIFY(!f->service->shouldLockNewThemes());

    // Complete for good: later saves neither count nor reschedule, also after a gap.
    f->host.clearCalls();
    f->clock->set(local(2025, 6, 20, 10));
    f->service->recordValuableAction(appModels());
    platform::testing::drainEvents(); // nothing to wait for: nothing may be scheduled in it
    f->settle();
    QVERIFY(f->notificationCalls().isEmpty());
    QCOMPARE(f->service->getStreakActionsCount(), 7);
    QVERIFY(!f->service->shouldLockNewThemes());
}

void TestStreak::brokenStreakClearedWhenThemesOpen()
{
    auto f = make(local(2025, 6, 10, 10));
    f->setStreak(3, local(2025, 6, 8, 20));
    // Before the check, the stored count still asks for streak reminders.
    QVERIFY(f->service->shouldScheduleStreakNotification());
    QVERIFY(f->service->shouldLockNewThemes());
    f->settle();
    QCOMPARE(f->actions->count(), 0);
    QCOMPARE(f->field->lastActionDate(), std::nullopt);
    QCOMPARE(f->service->getStreakActionsCount(), 0);
}

void TestStreak::dialogBehavior_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("lastToday");
    QTest::addColumn<bool>("shownToday");
    QTest::addColumn<bool>("congratulated");
    QTest::addColumn<int>("behavior");
    const int screen = int(StreakDialogBehavior::showStreakScreen);
    const int dialog = int(StreakDialogBehavior::showCongratulationsDialog);
    const int nothing = int(StreakDialogBehavior::doNothing);
    QTest::newRow("saved today, not shown") << 3 << true << false << false << screen;
    QTest::newRow("saved today, shown today") << 3 << true << true << false << nothing;
    QTest::newRow("not saved today") << 3 << false << false << false << nothing;
    QTest::newRow("complete, not congratulated") << 7 << false << true << false << dialog;
    QTest::newRow("complete, congratulated") << 7 << true << false << true << nothing;
}

void TestStreak::dialogBehavior()
{
    QFETCH(int, count);
    QFETCH(bool, lastToday);
    QFETCH(bool, shownToday);
    QFETCH(bool, congratulated);
    QFETCH(int, behavior);
    auto f = make(local(2025, 6, 10, 10));
    f->setStreak(count, lastToday ? local(2025, 6, 10, 8) : local(2025, 6, 9, 8));
    if (shownToday)
        runTask(f->lastShown->setStreakScreenWasShown());
    else // yesterday's showing does not count
        runTask(f->prefs->setInt(QStringLiteral("streakScreenLastShownTimestamp"), local(2025, 6, 9, 23).toMSecsSinceEpoch()));
    if (congratulated)
        runTask(f->congratulation->setCongratulationWasShown());
    QCOMPARE(int(f->service->getStreakDialogBehavior()), behavior);
}

void TestStreak::switchedOffShowsNothing()
{
    auto f = make(local(2025, 6, 10, 10));
    f->setStreak(6, local(2025, 6, 9, 8));
    runTask(f->prefs->setBool(QStringLiteral("streakSelectionEnabled"), false));
    f->service->recordValuableAction(appModels());
    f->settle();
    QCOMPARE(f->actions->count(), 7); // still counted
    QCOMPARE(f->service->getStreakDialogBehavior(), StreakDialogBehavior::showCongratulationsDialog);
    QCOMPARE(runTask(showStreakScreenOrDialogIfNeeded(appModels())), false);
}

void TestStreak::debugCountFollowsOldCount()
{
    auto f = make(local(2025, 6, 10, 10));
    f->setStreak(3, local(2025, 6, 9, 8));
    runTask(f->congratulation->setCongratulationWasShown());
    runTask(f->service->setDebugActionsCount(7));
    QCOMPARE(f->actions->count(), 7);
    QVERIFY(!f->congratulation->wasCongratulationShown()); // judged by the old count, 3
    QCOMPARE(f->service->getStreakDialogBehavior(), StreakDialogBehavior::showCongratulationsDialog);

    runTask(f->service->setDebugActionsCount(0));
    QCOMPARE(f->actions->count(), 0);
    QVERIFY(f->congratulation->wasCongratulationShown()); // the old count was 7
}

QTEST_MAIN(TestStreak)
#include "tst_streak.moc"
