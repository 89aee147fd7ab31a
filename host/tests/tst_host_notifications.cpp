// The host's notifications and its ad area, wired to the real app bridges over a messenger pair.
#include "ad_area.h"
#include "host_channels.h"
#include "host_log.h"
#include "host_notifications.h"
#include "host_window.h"
#include "notification_banner.h"

#include "ads/ads_plugin.h"
#include "localizations/locale_id.h"
#include "localizations/localization_scope.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"

#include <QCborArray>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <storage/atomic_file.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>
#include <testing/file_size_limit.h>
#include <time/clock.h>

using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// Builds the record with the app's own NativeNotification::toMap(), so the host is tested on the
// keys and types the app really sends. The wall-clock time goes into a separate field of hours,
// minutes and seconds, so the milliseconds of `at` are not part of it.
QCborMap request(int id, const QDateTime& at, bool repeat = false, std::optional<int> period = std::nullopt) {
    diary::NativeNotification n;
    n.id = id;
    n.title = QStringLiteral("Reminder %1").arg(id);
    n.body = QStringLiteral("Tap to write an entry");
    n.payload = QStringLiteral(R"({"nextScreen":"/note"})");
    n.logText = QStringLiteral("dailyLogging");
    n.repeat = repeat;
    n.repeatPeriod = period;
    n.date = at;
    n.time = {at.time().hour(), at.time().minute(), at.time().second()};
    return n.toMap();
}

// A record for a wall-clock time that may not exist that day (the date travels at noon).
QCborMap requestAt(int id, const QDate& day, int hour, int minute, bool repeat = false,
                   std::optional<int> period = std::nullopt) {
    // Noon exists on every day used here. A QDateTime built directly for 02:30 on a day that skips
    // that hour would already be adjusted by Qt, and the code under test would never see the
    // missing time. Only `time` is replaced afterwards.
    QCborMap r = request(id, QDateTime(day, QTime(12, 0)), repeat, period);
    r.insert(QStringLiteral("time"), QCborMap{{QStringLiteral("hour"), hour},
                                              {QStringLiteral("minute"), minute},
                                              {QStringLiteral("second"), 0}});
    return r;
}

// Listeners are registered and removed by object pointer plus member function, so the same
// recorder and the same `onClick` have to be passed both times.
struct ClickRecorder {
    QStringList payloads;
    void onClick(QString payload) { payloads << payload; }
};

} // namespace

// Each test talks to the host in one of two ways: directly through HostNotifications with a store
// file in m_data, or through the app's bridge singletons, whose calls cross m_messengers to a
// HostChannels on the other end. The bridges, data root, shared store and default messenger are
// process-wide, so init() and cleanup() renew them around every test and data row. The clock and
// the language are not handled there: a test that replaces them puts them back itself.
class TestHostNotifications : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void nextDelivery_data();
    void nextDelivery();
    void pendingListSurvivesARestart();
    void fullDiskKeepsTheStoredList();
    void recordsOutOfRangeAreRefused_data();
    void recordsOutOfRangeAreRefused();
    void damagedStoredRecordIsDroppedNotLoopedOn();
    void onlyTheWeekdayQuestionGetsTheWeekday();
    void firesOnTimeAndItsClickReachesTheApp();
    void launchFromANotification();
    void adAreaHeightReachesTheApp();
    void logsOutsideProductionOnly_data();
    void logsOutsideProductionOnly();

private:
    // Not released in cleanup(): the directory of a test lives until the next init() replaces it
    // or the test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<platform::MessengerPair> m_messengers;
    ClickRecorder m_clicks;
};

// Runs before every data row too, so no row sees notifications or settings saved by an earlier
// one. The app end of the pair becomes the default messenger, which is how bridges and channels
// created without a messenger reach the host end.
void TestHostNotifications::init() {
    m_data = std::make_unique<QTemporaryDir>();
    platform::AppPaths::setRoot(m_data->path());
    platform::KeyValueStore::resetShared();
    m_messengers = std::make_unique<platform::MessengerPair>();
    platform::Messenger::setAppDefault(m_messengers->app.get());
    m_clicks.payloads.clear();
}

// Also runs after a failed check has left the test early, which is why the click listener is
// removed here and not at the end of the test that adds it. The default messenger is cleared
// before the pair is destroyed, so it never points at a deleted object.
void TestHostNotifications::cleanup() {
    diary::NativeInteraction::instance().removeOnNotificationClickListener(&m_clicks,
                                                                           &ClickRecorder::onClick);
    platform::Messenger::setAppDefault(nullptr);
    m_messengers.reset();
    platform::KeyValueStore::resetShared();
}

// Every row passes its own "now" as `after`, so the results do not depend on when the test runs.
// An invalid `expected` stands for no delivery at all.
void TestHostNotifications::nextDelivery_data() {
    const QDateTime after(QDate(2026, 3, 10), QTime(12, 0));
    QTest::addColumn<QCborMap>("request");
    QTest::addColumn<QDateTime>("after");
    QTest::addColumn<QDateTime>("expected"); // invalid: never
    QTest::newRow("later today") << request(10, QDateTime(QDate(2026, 3, 10), QTime(21, 0))) << after
                                 << QDateTime(QDate(2026, 3, 10), QTime(21, 0));
    QTest::newRow("tomorrow, the time travels apart")
        << request(30, QDateTime(QDate(2026, 3, 11), QTime(9, 30))) << after
        << QDateTime(QDate(2026, 3, 11), QTime(9, 30));
    // Three hours late and not repeating: the notification is given up. The next row is only 20
    // seconds late and is still delivered, at `after` itself and not at its planned 11:59:40.
    QTest::newRow("once, long past") << request(11, QDateTime(QDate(2026, 3, 10), QTime(9, 0))) << after
                                     << QDateTime();
    QTest::newRow("once, just late") << request(11, QDateTime(QDate(2026, 3, 10), QTime(11, 59, 40))) << after
                                     << after;
    QTest::newRow("daily, past today") << request(10, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), true, 1)
                                       << after << QDateTime(QDate(2026, 3, 11), QTime(9, 0));
    // Steps of 7 days from 20 February give 27 February, 6 March and 13 March. The last is the
    // first one after 10 March 12:00, so the rhythm of the original date is kept.
    QTest::newRow("every 7 days from last month")
        << request(40, QDateTime(QDate(2026, 2, 20), QTime(9, 0)), true, 7) << after
        << QDateTime(QDate(2026, 3, 13), QTime(9, 0));

    // Europe/Berlin: 2025-03-30 skips 02:00-03:00; 2025-10-26 shows 02:00-03:00 twice.
    const QDate spring(2025, 3, 30);
    // The QDateTime values are in local time, so the clock-change rows only make sense when the
    // process runs in the Europe/Berlin zone.
    const QDate autumn(2025, 10, 26);
    // The daily 02:30 of 29 March has passed at noon, so the next is 30 March 02:30, which does
    // not exist. It moves forward by the length of the gap, to 03:30.
    QTest::newRow("daily time in the skipped hour: the skipped hour later")
        << requestAt(10, spring.addDays(-1), 2, 30, true, 1) << QDateTime(spring.addDays(-1), QTime(12, 0))
        << QDateTime(spring, QTime(3, 30));
    QTest::newRow("once in the skipped hour")
        << requestAt(31, spring, 2, 30) << QDateTime(spring, QTime(0, 0)) << QDateTime(spring, QTime(3, 30));
    // The shift must not stick. One second after the moved 03:30 delivery the next one is 02:30 on
    // 31 March, because days are counted from the requested wall-clock time and not from the last
    // delivery.
    QTest::newRow("the day after the skipped hour is itself again")
        << requestAt(10, spring.addDays(-1), 2, 30, true, 1) << QDateTime(spring, QTime(3, 30, 1))
        << QDateTime(spring.addDays(1), QTime(2, 30));
    // Built from UTC because local 02:30 is ambiguous on this day: 00:30 UTC is the first pass at
    // UTC+2, 01:30 UTC the second at UTC+1. QDateTime compares moments, so a delivery on the
    // second pass would fail the row.
    const QDateTime firstPass = QDateTime(autumn, QTime(0, 30), Qt::UTC).toLocalTime(); // 02:30 summer time
    QTest::newRow("repeated hour: the first pass")
        << requestAt(10, autumn.addDays(-1), 2, 30, true, 1) << QDateTime(autumn, QTime(0, 0)) << firstPass;
    // One second after the first pass, the second 02:30 is still almost an hour ahead. It has to
    // be passed over in favour of 27 October, or a daily reminder would fire twice that day.
    QTest::newRow("repeated hour: not again on the second pass")
        << requestAt(10, autumn.addDays(-1), 2, 30, true, 1) << firstPass.addSecs(1)
        << QDateTime(autumn.addDays(1), QTime(2, 30));
    // The period is put into the finished map because the helper takes it as an int, which cannot
    // hold 10^12.
    QCborMap huge = request(40, QDateTime(QDate(2026, 2, 20), QTime(9, 0)), true);
    huge.insert(QStringLiteral("repeatPeriod"), qint64(1000000000000));
    QTest::newRow("period of 10^12 days: never") << huge << after << QDateTime();
}

// An empty optional becomes an invalid QDateTime, and two invalid ones compare equal, so the
// "never" rows need no branch of their own.
void TestHostNotifications::nextDelivery() {
    QFETCH(QCborMap, request);
    QFETCH(QDateTime, after);
    QFETCH(QDateTime, expected);
    const auto next = host::HostNotifications::nextDelivery(request, after);
    QCOMPARE(next.value_or(QDateTime()), expected);
}

// The inner block destroys the first instance, so the second can know the list only from the file.
// Ids identify entries: scheduling 30 again replaces it, and the count stays at 2.
void TestHostNotifications::pendingListSurvivesARestart() {
    const QString store = m_data->filePath("notifications.cbor");
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    {
        host::HostNotifications notifications(store);
        notifications.schedule(QCborArray{request(10, tomorrow, true, 1), request(30, tomorrow)});
        notifications.schedule(QCborArray{request(30, tomorrow.addDays(1))}); // same id: replaced
        // A record without any fields is refused with an exception, and the two entries already
        // pending are left alone.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, notifications.schedule(QCborArray{QCborMap()}));
        QCOMPARE(notifications.pendingCount(), 2);
    }
    host::HostNotifications reloaded(store);
    const QCborArray pending = reloaded.pending();
    QCOMPARE(pending.size(), 2);
    // Entry 1 is id 30 with the date of the second call. The expected moment is rebuilt from whole
    // seconds because currentDateTime() carries milliseconds and the record's time does not.
    QCOMPARE(pending[1].toMap().value(QStringLiteral("date")).toInteger(),
             QDateTime(tomorrow.date().addDays(1),
                       QTime(tomorrow.time().hour(), tomorrow.time().minute(), tomorrow.time().second()))
                 .toMSecsSinceEpoch());
    // A cancellation has to reach the file at once: the instance created on the next line reads
    // the store while `reloaded` is still alive.
    reloaded.cancel(QCborArray{10});
    QCOMPARE(host::HostNotifications(store).pendingCount(), 1);
}

// A schedule that cannot be saved whole on a full disk leaves the stored one as it was.
void TestHostNotifications::fullDiskKeepsTheStoredList() {
    // One entry is saved normally first, and the bytes of that file are the reference for
    // everything after the failed write.
    const QString store = m_data->filePath("notifications.cbor");
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    host::HostNotifications notifications(store);
    notifications.schedule(QCborArray{request(10, tomorrow, true, 1)});
    QFile file(store);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    {
        // The limit holds only inside this block. Checking isSet() matters: without a working
        // limit the save would succeed, and the test would not be exercising a failed write.
        platform::testing::FileSizeLimit full(0);
        QVERIFY(full.isSet());
        // The failed save does not surface as an exception here; the new entry is accepted for the
        // running host all the same.
        notifications.schedule(QCborArray{request(30, tomorrow)});
    }
    QCOMPARE(notifications.pendingCount(), 2); // kept in memory
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // No partly written or temporary file may stay next to the store. The listing includes hidden
    // files, since a temporary name could start with a dot.
    QCOMPARE(QDir(m_data->path()).entryList({QStringLiteral("*notifications*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("notifications.cbor")});
    // A restart therefore comes back with id 10 only: the entry that could not be saved is lost,
    // the older one is not.
    QCOMPARE(host::HostNotifications(store).pendingCount(), 1);
}

void TestHostNotifications::recordsOutOfRangeAreRefused_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QCborValue>("value");
    QTest::addColumn<bool>("kept");
    // Every row changes one field of an otherwise valid record, so a refusal can only come from
    // that field. Taking QCborValue lets a row hold numbers wider than the field's normal type.
    const auto row = [](const char* name, const char* key, QCborValue value, bool kept) {
        QTest::newRow(name) << QString::fromLatin1(key) << value << kept;
    };
    // The accepted range is 1 to 366 days, with 0 and 367 as the nearest refused values.
    row("period 1 day", "repeatPeriod", 1, true);
    row("period 366 days", "repeatPeriod", 366, true);
    row("period 367 days", "repeatPeriod", 367, false);
    row("period 0", "repeatPeriod", 0, false);
    row("negative period", "repeatPeriod", -7, false);
    row("period 10^12", "repeatPeriod", qint64(1000000000000), false);
    row("date before 1970", "date", -1, false);
    row("date in 9999", "date", QDateTime(QDate(9999, 6, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch(), true);
    // One millisecond after the last one of 9999 in UTC, which is the first moment of the year
    // 10000.
    row("date after 9999", "date",
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch() + 1, false);
    // 2^40 has only zeros in its low 32 bits, so cutting it to an int would turn it into the
    // ordinary id 0. The range must be checked on the full value.
    row("id beyond 32 bits", "id", qint64(1) << 40, false);
    row("hour 24", "hour", 24, false);
    row("minute 60", "minute", 60, false);
    row("negative second", "second", -1, false);
}

void TestHostNotifications::recordsOutOfRangeAreRefused() {
    QFETCH(QString, key);
    QFETCH(QCborValue, value);
    QFETCH(bool, kept);
    QCborMap r = request(40, QDateTime(QDate(2026, 3, 10), QTime(9, 0)), true, 1);
    if (key == u"hour" || key == u"minute" || key == u"second") {
        // toMap() returns a copy, so the changed time has to be inserted into the record again.
        QCborMap time = r.value(QStringLiteral("time")).toMap();
        time.insert(key, value);
        r.insert(QStringLiteral("time"), time);
    } else {
        r.insert(key, value);
    }
    host::HostNotifications notifications(m_data->filePath("notifications.cbor"));
    // A kept record shows by schedule() returning without an exception. A refused one must also
    // leave nothing behind in the list.
    if (kept) {
        notifications.schedule(QCborArray{r});
    } else {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, notifications.schedule(QCborArray{r}));
        QCOMPARE(notifications.pendingCount(), 0);
    }
}

void TestHostNotifications::damagedStoredRecordIsDroppedNotLoopedOn() {
    // A stored file as another version or a damaged disk may leave it: one good record, one
    // with a period of 10^12 days whose moment has passed, one with a "next" far out of range.
    const QString path = m_data->filePath("notifications.cbor");
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    QCborMap huge = request(40, QDateTime(QDate(2026, 2, 20), QTime(9, 0)), true);
    huge.insert(QStringLiteral("repeatPeriod"), qint64(1000000000000));
    // The stored form of an entry: the request as it was received, and the next delivery in
    // milliseconds since 1970.
    const auto entry = [](const QCborMap& request, qint64 next) {
        return QCborMap{{QStringLiteral("request"), request}, {QStringLiteral("next"), next}};
    };
    // The file is written by hand because schedule() would refuse the huge period. The third entry
    // has a sound request and only its "next" is bad, which is enough for it to be dropped.
    const QCborArray pending{entry(request(10, tomorrow, true, 1), tomorrow.toMSecsSinceEpoch()),
                             entry(huge, QDateTime(QDate(2026, 2, 20), QTime(9, 0)).toMSecsSinceEpoch()),
                             entry(request(11, tomorrow), std::numeric_limits<qint64>::max())};
    // An empty string means the write succeeded; anything else is the error text, which QCOMPARE
    // then prints.
    QCOMPARE(platform::writeFileAtomically(
                 path, QCborValue(QCborMap{{QStringLiteral("pending"), pending}}).toCbor()),
             QString());

    // Stepping through the huge period would never end: the test would hang until its time-out.
    host::HostNotifications notifications(path);
    // Loading judges each entry for itself: bad neighbours do not cost the user the good one.
    QCOMPARE(notifications.pendingCount(), 1);
    QCOMPARE(notifications.pending().at(0).toMap().value(QStringLiteral("id")).toInteger(), 10);
}

void TestHostNotifications::onlyTheWeekdayQuestionGetsTheWeekday() {
    // Thursday 2026-03-05, with the app in German; the user is called "A%sB".
    auto clock = std::make_shared<platform::ManualClock>(QDateTime(QDate(2026, 3, 5), QTime(8, 59)));
    // The clock stands at 08:59, so both 09:00 notifications come due with a single step of one
    // minute, without real waiting.
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(clock, "Clock");
    diary::LocalizationScope::load(diary::LocaleId(QStringLiteral("de")));
    QStringList titles;
    {
        host::HostNotifications notifications(m_data->filePath("notifications.cbor"));
        connect(&notifications, &host::HostNotifications::delivered, this,
                [&](const host::Delivery& d) { titles << d.title; });
        // A single variant leaves nothing to choose, so the title is known in advance. The date
        // says 12:00 but the separate time says 09:00, and it is the time that decides the
        // delivery.
        const auto withVariant = [](int id, const char* key, const char* text) {
            diary::NativeNotification n;
            n.id = id;
            n.titleVariants = diary::TitleVariants{{QString::fromLatin1(key), QString::fromUtf8(text)}};
            n.date = QDateTime(QDate(2026, 3, 5), QTime(12, 0));
            n.time = {9, 0, 0};
            return n.toMap();
        };
        // The name holds a "%s" of its own. In the first title the later "%s" must become the
        // weekday and the one in the name must stay; in the second the only "%s" belongs to the
        // name, so nothing may be filled in.
        notifications.schedule(
            QCborArray{withVariant(10, "how_going_so_far", "Hallo A%sB! 💜 Wie läuft dein %s bisher?"),
                       withVariant(11, "how_was_your_day", "Hallo A%sB! Wie war dein Tag?")});
        clock->advance(std::chrono::minutes(1));
        QVERIFY(waitUntil([&] { return titles.size() == 2; }));
    }
    platform::ServiceLocator::instance().reset();
    diary::LocalizationScope::load(diary::LocaleId(QStringLiteral("en")));
    // Both come due at the same moment, so the comparison does not rely on the order in which they
    // are delivered.
    titles.sort();
    QCOMPARE(titles, (QStringList{QStringLiteral("Hallo A%sB! Wie war dein Tag?"),
                                  QStringLiteral("Hallo A%sB! 💜 Wie läuft dein Donnerstag bisher?")}));
}

// Follows one reminder the whole way round: the app's bridge schedules it over the channel, the
// host delivers it as a banner in the window, and the click on the banner travels back to the
// app's listener with the payload.
void TestHostNotifications::firesOnTimeAndItsClickReachesTheApp() {
    // On the test clock: the moment it fires is the clock's, however late the machine runs.
    const QDateTime scheduledAt(QDate(2026, 3, 5), QTime(10, 0));
    auto clock = std::make_shared<platform::ManualClock>(scheduledAt);
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(clock, "Clock");
    {
        host::HostOptions options;
        options.flavor = QStringLiteral("dev");
        host::HostChannels channels(m_messengers->host.get(), options);
        host::HostWindow window;
        // With the banner preferred, the delivery appears as a widget inside the window that the
        // test can find and click.
        channels.attachWindow(&window, /*preferBanner*/ true);
        window.show();

        auto& app = diary::NativeInteraction::instance();
        app.addOnNotificationClickListener(&m_clicks, &ClickRecorder::onClick);

        // Scheduled by the app's bridge, two seconds ahead.
        diary::NativeNotification n;
        n.id = 31;
        n.title = QStringLiteral("Hi! Continue your streak to get a gift 🎁");
        n.body = QStringLiteral("Tap to write an entry");
        n.payload = QStringLiteral(R"({"nextScreen":"/note"})");
        // The date alone would mean 10:00:00, the present moment on the test clock. The separate
        // time makes it 10:00:02.
        n.date = scheduledAt;
        n.time = {10, 0, 2};
        runTask(diary::NotificationsPlugin::instance().scheduleReminder(n));
        QCOMPARE(runTask(diary::NotificationsPlugin::instance().getScheduledNotifications()).size(), 1);

        auto* banner = window.notificationBanner();
        // One millisecond short of the two seconds. Draining the events gives an early delivery
        // the chance to show itself before the banner is checked; the last millisecond then makes
        // it due.
        clock->advance(std::chrono::milliseconds(1999));
        platform::testing::drainEvents();
        QVERIFY(!banner->isVisible());
        QCOMPARE(channels.notifications().pendingCount(), 1);
        clock->advance(std::chrono::milliseconds(1));
        QVERIFY(waitUntil([&] { return banner->isVisible(); }, 30000));
        QCOMPARE(banner->findChild<QLabel*>("notificationTitle")->text(), *n.title);
        QCOMPARE(channels.notifications().pendingCount(), 0); // delivered once, gone

        QTest::mouseClick(banner, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !m_clicks.payloads.isEmpty(); }));
        QCOMPARE(m_clicks.payloads, QStringList{n.payload});
        QVERIFY(!banner->isVisible());

        // Nothing launched the app from a notification.
        QCOMPARE(runTask(diary::NotificationsPlugin::instance().getNotificationAppLaunchDetails()).payload,
                 QString());
    }
    platform::ServiceLocator::instance().reset();
}

// The first host delivers notification 40 and goes away. The second has nothing pending, so the
// payload must come from what was kept about a notification already delivered.
void TestHostNotifications::launchFromANotification() {
    host::HostOptions options;
    {
        host::HostChannels first(m_messengers->host.get(), options);
        // The record's time is in whole seconds, so it is usually slightly past already: at
        // 10:00:00.700 it says 10:00:00. It is delivered all the same, as in the "once, just late"
        // row.
        first.notifications().schedule(QCborArray{request(40, QDateTime::currentDateTime())});
        QVERIFY(waitUntil([&] { return first.notifications().pendingCount() == 0; }));
    }
    // The next start, as if the user had tapped that notification.
    options.openNotification = 40;
    host::HostChannels second(m_messengers->host.get(), options);
    QCOMPARE(runTask(diary::NotificationsPlugin::instance().getNotificationAppLaunchDetails()).payload,
             QStringLiteral(R"({"nextScreen":"/note"})"));
}

// The height crosses the messenger to the app's bridge, so it arrives some time after setBanner()
// returns and is waited for. Removing the banner must report 0 again, or the app would keep the
// space reserved.
void TestHostNotifications::adAreaHeightReachesTheApp() {
    host::HostChannels channels(m_messengers->host.get(), host::HostOptions());
    host::HostWindow window;
    channels.attachWindow(&window, true);
    auto& ads = diary::AdsPlugin::instance();
    QCOMPARE(ads.bannerHeight(), 0.0);

    window.adArea()->setBanner(new QLabel(QStringLiteral("ad")), 50);
    QVERIFY(waitUntil([&] { return ads.bannerHeight() == 50.0; }));
    // The area sits at the top edge over the full window width, with exactly the height given.
    QCOMPARE(window.adArea()->geometry(), QRect(0, 0, window.width(), 50));

    window.adArea()->setBanner(nullptr, 0);
    QVERIFY(waitUntil([&] { return ads.bannerHeight() == 0.0; }));
}

void TestHostNotifications::logsOutsideProductionOnly_data() {
    QTest::addColumn<QString>("flavor");
    QTest::addColumn<bool>("file");
    QTest::newRow("dev") << "dev" << true;
    QTest::newRow("production") << "production" << false;
}

// An empty file path is how the log says that it writes no file.
void TestHostNotifications::logsOutsideProductionOnly() {
    QFETCH(QString, flavor);
    QFETCH(bool, file);
    host::HostOptions options;
    options.flavor = flavor;
    host::HostChannels channels(m_messengers->host.get(), options);
    QCOMPARE(!channels.log().filePath().isEmpty(), file);

    // No messenger is passed, so the channel uses the app default that init() has set.
    platform::MethodChannel logging(QStringLiteral("com.oakhollow.diary/logging"));
    QCborMap event;
    event.insert(QStringLiteral("name"), QStringLiteral("NoteOpen"));
    QCborMap params;
    params.insert(QStringLiteral("from"), QStringLiteral("diary"));
    event.insert(QStringLiteral("params"), params);
    // Sent in production as well: the app's call must be answered there even though nothing is
    // written to a file. Waiting for the answer also means the event has been handled before the
    // file is read.
    runTask(logging.invokeMethod(QStringLiteral("trackEvent"), event));
    if (file) {
        QFile log(channels.log().filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("[event] NoteOpen {from = diary}"));
    }
}

// The tests show real widgets, so they need the application object that this macro creates. The
// moc file is included because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestHostNotifications)
#include "tst_host_notifications.moc"
