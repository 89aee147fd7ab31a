// The daily reminder settings, the rebuild of the daily and streak reminders as the host
// receives them, the themes reminder, the one-time permission question and the open event.
#include "daily_reminders/daily_reminder_model.h"
#include "daily_reminders/notification_permission.h"
#include "daily_reminders/reminder_notifications.h"
#include "daily_reminders/reminder_open_event_tracker.h"
#include "daily_reminders/themes_reminder_model.h"
#include "tst_streak_support.h"

#include <QTest>
#include <QSignalSpy>
#include <time/local_time.h>

using namespace streak_test;
using namespace std::chrono_literals;

// Each test builds a fixture with a fixed current time and compares the calls that reach the fake
// host, written as text: the action, the id, then for a schedule the kind, the local date and
// time, and the repetition. Ids 10 and 11 are the repeating and the one-off daily reminder, 31 and
// 30 the streak reminders for today and tomorrow, and 20 the themes reminder. A rebuild first
// cancels the four daily and streak ids and then schedules what is due.
class TestReminderScheduler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storageDefaultsAndWrites();
    void settingsChangeStoresGivenValuesAndReschedules();
    void reschedule_data();
    void reschedule();
    void streakReminderRecordIsExact();
    void reminderMomentAcrossClockChanges_data();
    void reminderMomentAcrossClockChanges();
    void skippedHourStreakReminderIsScheduled();
    void recordsDatedNowUseTheLocatorClock();
    void resetCancelsAndSwitchesOff();
    void themesReminderOnlyOnce();
    void permissionAskedOnce_data();
    void permissionAskedOnce();
    void openEvent_data();
    void openEvent();

private:
    // Registers the services before returning, so the tests can call code that looks them up
    // straight away. The caller owns the fixture and must keep it alive while such code runs.
    std::unique_ptr<Fixture> make(const QDateTime& now)
    {
        auto f = std::make_unique<Fixture>(now);
        f->registerServices();
        return f;
    }
};

void TestReminderScheduler::storageDefaultsAndWrites()
{
    auto f = make(local(2025, 6, 10));
    QCOMPARE(f->storage->isReminderEnabled(), false);
    QCOMPARE(f->storage->reminderHour(), 21);
    QCOMPARE(f->storage->reminderMinute(), 0);

    f->storage->setIsReminderEnabled(true);
    f->storage->setReminderHour(7);
    f->storage->setReminderMinute(45);
    // The setters return nothing to wait on, so pending writes are settled before a second storage
    // reads the same preferences.
    f->settle();
    DailyReminderStorage reloaded(f->prefs);
    reloaded.init();
    QCOMPARE(reloaded.isReminderEnabled(), true);
    QCOMPARE(reloaded.reminderHour(), 7);
    QCOMPARE(reloaded.reminderMinute(), 45);
}

void TestReminderScheduler::settingsChangeStoresGivenValuesAndReschedules()
{
    auto f = make(local(2025, 6, 10, 6));
    // Written to the preferences before init(), so that the storage starts with the reminder
    // switched on.
    runTask(f->prefs->setBool(QStringLiteral("dailyLoggingReminderEnabled"), true));
    f->storage->init();
    DailyReminderModel model;
    QSignalSpy changed(&model, &DailyReminderModel::changed);

    // An empty optional leaves the switch as it is, while the hour and minute are replaced; the
    // whole change makes one notification.
    model.setReminderSettings(appModels(), std::nullopt, 7, 5);
    QCOMPARE(changed.size(), 1);
    // The call does not wait for the host. Five calls are due: four cancels and one schedule, for
    // 07:05 today because it is only 06:00.
    QVERIFY(platform::testing::waitUntil([&] { return f->notificationCalls().size() == 5; }));
    QCOMPARE(f->notificationCalls().last(), QStringLiteral("schedule 10 dailyLogging 2025-06-10 07:05 every 1"));
    f->settle();
    QCOMPARE(f->prefs->getBool(QStringLiteral("dailyLoggingReminderEnabled")), true);
    QCOMPARE(f->prefs->getInt(QStringLiteral("dailyLoggingReminderHours")), 7);
    QCOMPARE(f->prefs->getInt(QStringLiteral("dailyLoggingReminderMinutes")), 5);

    // The switch alone: off, so only the cancels.
    f->host.clearCalls();
    // With the hour and minute left out, the stored time must survive the switching off; the hour
    // is checked at the end.
    model.setReminderSettings(appModels(), false);
    QVERIFY(platform::testing::waitUntil([&] { return f->notificationCalls().size() == 4; }));
    platform::testing::drainEvents(); // nothing to wait for: no further call may come in it
    QCOMPARE(f->notificationCalls(), (QStringList{"cancel 11", "cancel 10", "cancel 31", "cancel 30"}));
    QCOMPARE(model.reminderHour(), 7);
}

void TestReminderScheduler::reschedule_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("savedToday");
    QTest::addColumn<bool>("streakDialog");
    QTest::addColumn<QStringList>("scheduled");

    // The three moments lie just before, exactly at and after the default reminder time of 21:00.
    const QDateTime before = local(2025, 6, 10, 20, 59);
    const QDateTime at = local(2025, 6, 10, 21, 0);
    const QDateTime after = local(2025, 6, 10, 22, 30);
    const QString daily = QStringLiteral("schedule 10 dailyLogging 2025-06-10 21:00 every 1");
    const QString streakTomorrow = QStringLiteral("schedule 30 streak 2025-06-11 21:00 once");
    // The one-off reminders cover today and tomorrow, so the repeating one starts two days on:
    // with today the 10th, on the 12th. Starting earlier would give two reminders on one day.
    const QString dailyFromAfterTomorrow = QStringLiteral("schedule 10 dailyLogging 2025-06-12 21:00 every 1");

    QTest::newRow("off") << false << before << 3 << false << true << QStringList{};
    QTest::newRow("count 0, before") << true << before << 0 << false << true << QStringList{daily};
    // The repeating record keeps today's date even at 22:30, when its time has already passed.
    QTest::newRow("count 0, after") << true << after << 0 << false << true << QStringList{daily};
    QTest::newRow("count 3, before, not saved today")
        << true << before << 3 << false << true
        << QStringList{"schedule 31 streak 2025-06-10 21:00 once", streakTomorrow, dailyFromAfterTomorrow};
    // At exactly 21:00 today's moment counts as over, so no reminder with id 31 is made.
    QTest::newRow("count 3, at the time") << true << at << 3 << false << true
                                          << QStringList{streakTomorrow, dailyFromAfterTomorrow};
    QTest::newRow("count 3, after") << true << after << 3 << false << true
                                    << QStringList{streakTomorrow, dailyFromAfterTomorrow};
    // With an entry already saved today there is no streak left to rescue today, so the one-off is
    // an ordinary daily reminder with id 11 in place of the streak one with id 31.
    QTest::newRow("count 3, before, saved today")
        << true << before << 3 << true << true
        << QStringList{"schedule 11 dailyLogging 2025-06-10 21:00 once", streakTomorrow, dailyFromAfterTomorrow};
    // A count of 7 is treated like a count of 0: only the repeating daily reminder remains,
    // whether or not today's time has passed.
    QTest::newRow("count 7, before") << true << before << 7 << true << true << QStringList{daily};
    QTest::newRow("count 7, after") << true << after << 7 << false << true << QStringList{daily};
    // A running streak alone is not enough; with the streak setting off the plan is the plain
    // daily one.
    QTest::newRow("count 3, streak dialog off") << true << before << 3 << false << false << QStringList{daily};
    // The streak reminders land on the next calendar days across the spring change.
    QTest::newRow("count 3, before the 23-hour day")
        << true << local(2025, 3, 29, 8) << 3 << false << true
        << QStringList{"schedule 31 streak 2025-03-29 21:00 once", "schedule 30 streak 2025-03-30 21:00 once",
                       "schedule 10 dailyLogging 2025-03-31 21:00 every 1"};
}

void TestReminderScheduler::reschedule()
{
    QFETCH(bool, enabled);
    QFETCH(QDateTime, now);
    QFETCH(int, count);
    QFETCH(bool, savedToday);
    QFETCH(bool, streakDialog);
    QFETCH(QStringList, scheduled);

    auto f = make(now);
    runTask(f->prefs->setBool(QStringLiteral("dailyLoggingReminderEnabled"), enabled));
    runTask(f->prefs->setBool(QStringLiteral("streakSelectionEnabled"), streakDialog));
    f->storage->init();
    // One minute back stays on the same date for the times used here, for example 20:58 for 20:59;
    // otherwise the moment falls on the day before.
    f->setStreak(count, savedToday ? now.addSecs(-60) : now.addDays(-1));

    runTask(f->scheduler->reschedule(appModels()));
    // The order matters: the cancels come first, so that they cannot remove a reminder that was
    // just scheduled under the same id.
    const QStringList expected = QStringList{"cancel 11", "cancel 10", "cancel 31", "cancel 30"} + scheduled;
    // The cancels are not awaited; with the reminder off they may still be on their way.
    QVERIFY(platform::testing::waitUntil([&] { return f->notificationCalls().size() >= expected.size(); }));
    platform::testing::drainEvents(); // nothing to wait for: no further call may come in it
    QCOMPARE(f->notificationCalls(), expected);
    if (enabled)
        QCOMPARE(*f->scheduler->scheduledDateTime(), QDateTime(now.date(), QTime(21, 0), Qt::LocalTime));
}

void TestReminderScheduler::streakReminderRecordIsExact()
{
    auto f = make(local(2025, 6, 10, 20, 59));
    runTask(f->prefs->setString(QStringLiteral("username"), QStringLiteral("Ada")));
    runTask(f->prefs->setBool(QStringLiteral("dailyLoggingReminderEnabled"), true));
    f->storage->init();
    // The last action was yesterday and it is one minute to nine, so the streak reminder for today
    // is still due and comes first.
    f->setStreak(2, local(2025, 6, 9, 10));
    runTask(f->scheduler->reschedule(appModels()));

    const auto calls = f->host.calls(notificationsChannel, QStringLiteral("schedule"));
    // In order: the streak reminder for today, the one for tomorrow, and the daily one from the
    // day after.
    QCOMPARE(calls.size(), 3);
    // The host receives a map whose "list" entry holds the records; here each call is read for its
    // first record.
    const QCborMap today = calls[0].arguments.toMap().value(QStringLiteral("list")).toArray().at(0).toMap();
    // Compares the whole record, so a field that is added, dropped or renamed fails here even if
    // the single checks below do not look at it.
    QCOMPARE(today, StreakReminder(QStringLiteral("Ada"), {.hours = 21, .minutes = 0, .id = 31,
                                                            .scheduledDate = local(2025, 6, 10, 20, 59)})
                        .toMap());
    QCOMPARE(today.value(QStringLiteral("title")).toString(),
             QStringLiteral("Hi Ada! Continue your streak to get a gift 🎁"));
    QCOMPARE(today.value(QStringLiteral("body")).toString(), QStringLiteral("Tap to write an entry"));
    QCOMPARE(today.value(QStringLiteral("payload")).toString(), QStringLiteral(R"({"nextScreen":"/note"})"));
    // Tomorrow is 12:00 UTC of the next calendar date; the time of day travels apart.
    const QCborMap tomorrow = calls[1].arguments.toMap().value(QStringLiteral("list")).toArray().at(0).toMap();
    QCOMPARE(tomorrow.value(QStringLiteral("date")).toInteger(),
             QDateTime(QDate(2025, 6, 11), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    const QCborMap daily = calls[2].arguments.toMap().value(QStringLiteral("list")).toArray().at(0).toMap();
    // A daily reminder carries several titles under question keys instead of a single one, hence
    // the null title checked at the end.
    const QCborMap variants = daily.value(QStringLiteral("titleVariants")).toMap();
    QCOMPARE(variants.value(QStringLiteral("how_was_your_day")).toString(), QStringLiteral("Hi Ada! How was your day?"));
    QVERIFY(daily.value(QStringLiteral("title")).isNull());
}

// Tests run in Europe/Berlin: on 2025-03-30 the clock jumps from 02:00 to 03:00, on 2025-10-26
// it goes back from 03:00 to 02:00.
void TestReminderScheduler::reminderMomentAcrossClockChanges_data() {
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("moment"); // ISO with offset

    QTest::newRow("ordinary night") << QDate(2025, 3, 29) << QTime(2, 30) << "2025-03-29T02:30:00+01:00";
    QTest::newRow("start of the skipped hour")
        << QDate(2025, 3, 30) << QTime(2, 0) << "2025-03-30T03:00:00+02:00";
    // A skipped time moves on by the missing hour: 02:30 at the winter offset of +01:00 is 01:30
    // UTC, which the clock shows as 03:30 at +02:00.
    QTest::newRow("inside the skipped hour")
        << QDate(2025, 3, 30) << QTime(2, 30) << "2025-03-30T03:30:00+02:00";
    QTest::newRow("last skipped minute") << QDate(2025, 3, 30) << QTime(2, 59) << "2025-03-30T03:59:00+02:00";
    // The same moment as for 02:00 above, since the clock goes straight from 02:00 to 03:00.
    QTest::newRow("first minute after") << QDate(2025, 3, 30) << QTime(3, 0) << "2025-03-30T03:00:00+02:00";
    // 02:30 occurs twice that night, first at +02:00 and an hour later at +01:00; the earlier one
    // is expected.
    QTest::newRow("repeated hour: its first pass")
        << QDate(2025, 10, 26) << QTime(2, 30) << "2025-10-26T02:30:00+02:00";
}

void TestReminderScheduler::reminderMomentAcrossClockChanges() {
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    QFETCH(QString, moment);
    const QDateTime at = platform::localDateTime(day, time);
    QVERIFY(at.isValid());
    // A local time prints without its offset in ISO form. Converting it to a fixed offset makes
    // the text carry it, which tells the two passes of the repeated hour apart.
    QCOMPARE(at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate), moment);
}

void TestReminderScheduler::skippedHourStreakReminderIsScheduled() {
    // 02:30 does not exist that night; today's streak reminder must still go out.
    auto f = make(local(2025, 3, 30, 1, 15));
    runTask(f->prefs->setBool(QStringLiteral("dailyLoggingReminderEnabled"), true));
    runTask(f->prefs->setInt(QStringLiteral("dailyLoggingReminderHours"), 2));
    runTask(f->prefs->setInt(QStringLiteral("dailyLoggingReminderMinutes"), 30));
    f->storage->init();
    // The last action lies on the day before, so a streak reminder is due today, and at 01:15 its
    // time is still ahead.
    f->setStreak(3, local(2025, 3, 29, 10));

    runTask(f->scheduler->reschedule(appModels()));
    // The records keep the chosen wall-clock time of 02:30 on all three dates, including the one
    // on which that time does not exist.
    const QStringList expected{"cancel 11",
                               "cancel 10",
                               "cancel 31",
                               "cancel 30",
                               "schedule 31 streak 2025-03-30 02:30 once",
                               "schedule 30 streak 2025-03-31 02:30 once",
                               "schedule 10 dailyLogging 2025-04-01 02:30 every 1"};
    QVERIFY(platform::testing::waitUntil([&] { return f->notificationCalls().size() >= expected.size(); }));
    QCOMPARE(f->notificationCalls(), expected);
    // Unlike the records, the scheduler's own moment is a real one and so shows 03:30.
    QCOMPARE(*f->scheduler->scheduledDateTime(), QDateTime(QDate(2025, 3, 30), QTime(3, 30), Qt::LocalTime));
}

void TestReminderScheduler::recordsDatedNowUseTheLocatorClock() {
    // A date that differs from the machine's own, so a record that read the system clock could not
    // match.
    const QDateTime now = local(2031, 1, 2, 9, 41);
    auto f = make(now);
    QCOMPARE(ThemesReminder(QStringLiteral("Ada"), {.hours = 12}).date, now);
    QCOMPARE(BackupReminder().date, now);
    QCOMPARE(DailyLoggingReminder(QStringLiteral("Ada")).date, now);
    const NativeNotification debug = StreakReminder(QStringLiteral("Ada")).toDebug();
    // The debug copy is timed just after the fixed 09:41:00, with 1 in the last field.
    QCOMPARE(debug.time, (Time{9, 41, 1}));
}

void TestReminderScheduler::resetCancelsAndSwitchesOff()
{
    auto f = make(local(2025, 6, 10));
    f->storage->setIsReminderEnabled(true);
    f->scheduler->reset();
    // reset() is not awaited, so the four cancels are waited for; nothing may be scheduled after
    // them.
    QVERIFY(platform::testing::waitUntil([&] { return f->notificationCalls().size() == 4; }));
    QCOMPARE(f->notificationCalls(), (QStringList{"cancel 11", "cancel 10", "cancel 31", "cancel 30"}));
    f->settle();
    // The fallback is true, so a missing key cannot pass for a reminder that was switched off.
    QCOMPARE(f->prefs->getBool(QStringLiteral("dailyLoggingReminderEnabled"), true), false);
}

void TestReminderScheduler::themesReminderOnlyOnce()
{
    auto f = make(local(2025, 6, 10));
    const QString native = QStringLiteral("com.oakhollow.diary/native_interaction");
    f->host.serve(native);
    // The reply to setTheme is scripted before the model runs, so a call made during the first
    // rebuild gets an answer.
    f->host.script(native, QStringLiteral("setTheme"), FakeHost::Answer::with(QCborValue()));
    ThemesReminderModel model;
    runTask(model.reschedule(appModels()));
    const QStringList first = f->notificationCalls();
    QCOMPARE(first.size(), 2);
    QCOMPARE(first[0], QStringLiteral("cancel 20"));
    // Only the id, the kind, the time of day and the single delivery are fixed here; the date in
    // between is left open.
    QVERIFY2(first[1].startsWith(QStringLiteral("schedule 20 themes ")) && first[1].endsWith(QStringLiteral("12:00 once")),
             qPrintable(first[1]));
    const QCborMap record = f->host.calls(notificationsChannel, QStringLiteral("schedule"))[0]
                                .arguments.toMap().value(QStringLiteral("list")).toArray().at(0).toMap();
    QCOMPARE(record.value(QStringLiteral("payload")).toString(), QStringLiteral(R"({"nextScreen":"/themes"})"));
    // No user name is stored in this test, so the greeting stands without one.
    QCOMPARE(record.value(QStringLiteral("title")).toString(), QStringLiteral("Hi! New themes in the app 🎨"));

    // A theme is stored now: later calls only cancel.
    f->host.clearCalls();
    runTask(model.reschedule(appModels()));
    QCOMPARE(f->notificationCalls(), QStringList{"cancel 20"});
}

void TestReminderScheduler::permissionAskedOnce_data()
{
    QTest::addColumn<bool>("granted");
    QTest::addColumn<QString>("event");
    QTest::newRow("granted") << true << "NotificationsPermissionGranted";
    QTest::newRow("refused") << false << "NotificationsPermissionDenied";
}

void TestReminderScheduler::permissionAskedOnce()
{
    QFETCH(bool, granted);
    QFETCH(QString, event);
    // Manual timers stand in for real ones, so the delay passes only when the test advances it.
    // They are installed before the fixture and its services are built.
    auto timers = std::make_shared<platform::ManualTimerSource>();
    platform::TimerSource::install(timers);
    auto f = make(local(2025, 6, 10, 8));
    runTask(f->prefs->setBool(QStringLiteral("dailyLoggingReminderEnabled"), true));
    f->storage->init();
    f->host.script(notificationsChannel, QStringLiteral("getNotificationPermissionStatus"),
                   FakeHost::Answer::with(QStringLiteral("notDetermined")));
    f->host.script(notificationsChannel, QStringLiteral("requestNotificationsPermission"), FakeHost::Answer::with(granted));

    runTask(requestNotificationsPermissionIfNeed(appModels()));
    // The task completes without the question having been put: the request hangs on a timer.
    QVERIFY(f->host.calls(notificationsChannel, QStringLiteral("requestNotificationsPermission")).isEmpty());
    // Pins the delay at 700 ms from both sides: nothing has happened after 699 ms, and one more
    // millisecond sets the request off.
    timers->advance(699ms);
    QVERIFY(!f->permission->value());
    timers->advance(1ms);
    QVERIFY(platform::testing::waitUntil([&] { return f->eventsSent().contains(event); }));
    QCOMPARE(f->host.calls(notificationsChannel, QStringLiteral("requestNotificationsPermission")).size(), 1);
    QVERIFY(f->permission->value());
    QCOMPARE(f->prefs->getBool(QStringLiteral("wasNotificationsPermissionAsked")), true);
    if (granted) {
        // Looks only for the repeating reminder among the calls, as the cancels come along with
        // it. It is 08:00, so the first delivery is today at 21:00.
        QVERIFY(platform::testing::waitUntil([&] {
            return f->notificationCalls().contains(QStringLiteral("schedule 10 dailyLogging 2025-06-10 21:00 every 1"));
        }));
    } else {
        // A refusal also switches the stored setting off, so pending work is settled before the
        // setting and the full list of calls are compared.
        f->settle();
        QCOMPARE(f->storage->isReminderEnabled(), false);
        // The app root provides the themes reminder too, so its reminder goes as well.
        QCOMPARE(f->notificationCalls(),
                 (QStringList{"cancel 11", "cancel 10", "cancel 31", "cancel 30", "cancel 20"}));
    }

    // Never again, even with the permission revoked since.
    f->host.clearCalls();
    runTask(requestNotificationsPermissionIfNeed(appModels()));
    // Longer than the 700 ms delay, so a second request, had one been queued, would have gone out
    // by now.
    timers->advance(1s);
    platform::testing::drainEvents(); // nothing to wait for: no request may go out in it
    QCOMPARE(f->host.calls(notificationsChannel, QStringLiteral("requestNotificationsPermission")).size(), 0);
    QVERIFY(f->notificationCalls().isEmpty());
    // The timer source is shared by the whole process, so real timers are put back for the tests
    // that follow.
    platform::TimerSource::install(std::make_shared<platform::QtTimerSource>());
}

void TestReminderScheduler::openEvent_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("type");
    QTest::newRow("daily with key") << R"({"nextScreen":"/note","dailyReminderAnalyticsQuestionKey":"how_is_your_mood"})"
                                    << "how_is_your_mood";
    QTest::newRow("daily without key") << R"({"nextScreen":"/note"})" << "";
    // The key is present on purpose: the screen alone must keep this payload from being counted as
    // a daily reminder.
    QTest::newRow("themes") << R"({"nextScreen":"/themes","dailyReminderAnalyticsQuestionKey":"x"})" << "";
    // Text that does not parse must be ignored quietly, with no event as the result.
    QTest::newRow("not json") << "nope" << "";
}

void TestReminderScheduler::openEvent()
{
    QFETCH(QString, payload);
    QFETCH(QString, type);
    auto f = make(local(2025, 6, 10));
    ReminderOpenEventTracker::fromPayload(payload).trackDailyReminderOpenEvent();
    // An empty type means that no event is expected; returning here keeps the row from waiting for
    // one below.
    if (type.isEmpty()) {
        platform::testing::drainEvents(); // nothing to wait for: no event may go out in it
        QVERIFY(f->host.calls(loggingChannel, QStringLiteral("trackEvent")).isEmpty());
        return;
    }
    QVERIFY(platform::testing::waitUntil([&] { return !f->host.calls(loggingChannel, QStringLiteral("trackEvent")).isEmpty(); }));
    const auto calls = f->host.calls(loggingChannel, QStringLiteral("trackEvent"));
    // One opening must be reported exactly once, and the type sent must be the question key from
    // the payload.
    QCOMPARE(calls.size(), 1);
    const QCborMap args = calls[0].arguments.toMap();
    QCOMPARE(args.value(QStringLiteral("name")).toString(), QStringLiteral("ReminderNotificationOpen"));
    QCOMPARE(args.value(QStringLiteral("params")).toMap().value(QStringLiteral("type")).toString(), type);
}

QTEST_MAIN(TestReminderScheduler)
#include "tst_reminder_scheduler.moc"
