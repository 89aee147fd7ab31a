// The notification records, their map forms and the notifications bridge against the fake host.
#include "config/flavor_config.h"
#include "daily_reminders/reminder_notifications.h"
#include "localizations/localization_scope.h"
#include "host_channels/notifications_plugin.h"
#include "service/analytics_service.h"
#include "themes/theme_manager.h"

#include <QCborArray>
#include <QTest>
#include <nlohmann/json.hpp>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using Answer = FakeHost::Answer;
// Lets the type travel in a QVariant, which addColumn and QFETCH need for the data tables below.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(platform::testing::FakeHost::Answer)
Q_DECLARE_METATYPE(std::shared_ptr<diary::NativeNotification>)

namespace {

const QString kChannel = QString::fromLatin1(NotificationsPlugin::channelName);
const QString kLogging = QString::fromLatin1(AnalyticsService::channelName);
// CBOR null, which differs from the undefined value that QCborMap::value returns for an absent
// key. Comparing with it therefore proves that the key was sent and holds null.
const QCborValue none{nullptr};

// QCborMap iterates in insertion order, so comparing this list checks the order of the keys as
// well as their presence.
QStringList keysOf(const QCborMap& map) {
    QStringList keys;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        keys << it.key().toString();
    return keys;
}

// Returns a text that matches no screen when the payload has extra keys, so the caller's
// comparison fails with a readable value. Malformed JSON or a missing key throws instead.
QString nextScreenOf(const QString& payload) {
    const auto json = nlohmann::ordered_json::parse(payload.toStdString());
    if (json.size() != 1)
        return QStringLiteral("more than one key");
    return QString::fromStdString(json.at("nextScreen").get<std::string>());
}

} // namespace

// Qt Test runs the private slots in declaration order and calls a _data slot first to fill the
// rows of its namesake. The cases share one host, so each scripts the answers it depends on before
// calling the plugin.
class TestNotifications : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();

    void reminderKindsFillTheirFields_data();
    void reminderKindsFillTheirFields();
    void mapFormHasEveryKeyInOrder();
    void debugFormDeliversOneSecondFromNow_data();
    void debugFormDeliversOneSecondFromNow();
    void textForms();

    void scheduleAndCancelSendOneElementLists();
    void scheduleAndCancelIgnoreAMissingHandler();
    void scheduleAndCancelLetPlatformErrorsThrough();
    void permission_data();
    void permission();
    void redirectToSettings();
    void pendingList_data();
    void pendingList();
    void launchDetails_data();
    void launchDetails();

private:
    // Declared in the test object so that it outlives the individual cases; the default messenger
    // points at it from initTestCase on.
    FakeHost m_host;
    // Filled by the presenter installed in initTestCase, which captures this object.
    QStringList m_toasts;
};

// Fixes the surroundings that expected values depend on: English for titles and bodies, and the
// reset theme for the icon colour.
void TestNotifications::initTestCase() {
    platform::Messenger::setAppDefault(m_host.appMessenger());
    FlavorConfig::fromHostAnswer("dev");
    LocalizationScope::load(LocaleId(QStringLiteral("en")));
    ThemeManager::instance().reset();
    // Failure toasts are collected as text instead of being shown, so a case can count them.
    AnalyticsService::instance().failToastPresenter = [this](const QString& text) { m_toasts << text; };
    // Gives exception reports an answer for the whole run. Cases then tell whether a failure was
    // reported by looking at the calls on this channel.
    m_host.script(kLogging, "logException", Answer::with(none));
}

// Runs before each data row, not just before each function, so call counts and toasts start from
// zero in every row.
void TestNotifications::init() {
    m_host.clearCalls();
    m_toasts.clear();
}

void TestNotifications::reminderKindsFillTheirFields_data() {
    using N = std::shared_ptr<NativeNotification>;
    // Taken once and used both in the records and in the expected column, so the dates can be
    // compared to the exact millisecond.
    const QDateTime tomorrow = QDateTime::currentDateTime().addDays(1);
    QTest::addColumn<N>("record");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");           // empty: none
    QTest::addColumn<QStringList>("variantKeys"); // empty: none
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("nextScreen");
    QTest::addColumn<QString>("logText");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("repeatPeriod"); // 0: none
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QDateTime>("date"); // invalid: the moment of construction

    const QStringList dailyKeys{"how_was_your_day", "how_going_so_far", "how_are_you_feeling",
                                "how_is_your_mood", "would_like_to_talk"};
    // The name doesn't show in an expected column here: this kind sends title variants, and the
    // row checks their keys. With no options it repeats with period 1 at 0:00.
    QTest::newRow("daily, defaults") << N(new DailyLoggingReminder("Anna")) << 10 << "" << dailyKeys
                                     << "Tap to write an entry"
                                     << "/note"
                                     << "dailyLogging" << true << 1 << 1 << 0 << 0 << QDateTime();
    // Switching repeat off also removes the period: the default row has 1, while 0 here stands for
    // a null in the map.
    QTest::newRow("daily today, once")
        << N(new DailyLoggingReminder("", {.hours = 21, .minutes = 5, .id = 11, .repeat = false})) << 11 << ""
        << dailyKeys << "Tap to write an entry"
        << "/note"
        << "dailyLogging" << false << 0 << 1 << 21 << 5 << QDateTime();
    // The name becomes part of the title, "Hi Anna!". With an empty name, as in the next row, the
    // greeting shrinks to "Hi!" without a stray space.
    QTest::newRow("streak tomorrow") << N(new StreakReminder(
                                            "Anna", {.hours = 9, .minutes = 30, .scheduledDate = tomorrow}))
                                     << 30 << "Hi Anna! Continue your streak to get a gift 🎁" << QStringList{}
                                     << "Tap to write an entry"
                                     << "/note"
                                     << "streak" << false << 0 << 1 << 9 << 30 << tomorrow;
    // The one row with priority 0; the other kinds send 1.
    QTest::newRow("themes") << N(new ThemesReminder("", {.hours = 12})) << 20 << "Hi! New themes in the app 🎨"
                            << QStringList{} << "Tap to try"
                            << "/themes"
                            << "themes" << false << 0 << 0 << 12 << 0 << QDateTime();
    // Giving a period of 7 is enough to make the record repeat, as repeat itself isn't set. The
    // hour travels in "time", so the date keeps tomorrow's time of day instead of being moved to
    // 9:00.
    QTest::newRow("backup every 7 days")
        << N(new BackupReminder({.hours = 9, .repeatPeriod = 7, .scheduledDate = tomorrow})) << 40
        << "Don't forget to save your data to Google Drive" << QStringList{} << "Tap to Backup data"
        << "/backup_screen"
        << "backup" << true << 7 << 1 << 9 << 0 << tomorrow;
}

void TestNotifications::reminderKindsFillTheirFields() {
    QFETCH(std::shared_ptr<NativeNotification>, record);
    QFETCH(int, id);
    QFETCH(QString, title);
    QFETCH(QStringList, variantKeys);
    QFETCH(QString, body);
    QFETCH(QString, nextScreen);
    QFETCH(QString, logText);
    QFETCH(bool, repeat);
    QFETCH(int, repeatPeriod);
    QFETCH(int, priority);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QDateTime, date);

    // The checks read the map and not the record's fields, so they cover what would go to the
    // host.
    const QCborMap map = record->toMap();
    QCOMPARE(map.value(QStringLiteral("id")), QCborValue(id));
    QCOMPARE(map.value(QStringLiteral("body")).toString(), body);
    QCOMPARE(nextScreenOf(map.value(QStringLiteral("payload")).toString()), nextScreen);
    QCOMPARE(map.value(QStringLiteral("logText")).toString(), logText);
    QCOMPARE(map.value(QStringLiteral("repeat")), QCborValue(repeat));
    QCOMPARE(map.value(QStringLiteral("isBigText")), QCborValue(true));
    QCOMPARE(map.value(QStringLiteral("repeatPeriod")), repeatPeriod ? QCborValue(repeatPeriod) : none);
    // Exactly one of title and title variants.
    QCOMPARE(map.value(QStringLiteral("title")), title.isEmpty() ? none : QCborValue(title));
    // Compares the variant keys and their order; the translated texts are left unchecked.
    if (variantKeys.isEmpty())
        QCOMPARE(map.value(QStringLiteral("titleVariants")), none);
    else
        QCOMPARE(keysOf(map.value(QStringLiteral("titleVariants")).toMap()), variantKeys);

    const QCborMap android = map.value(QStringLiteral("androidSpecific")).toMap();
    QCOMPARE(android.value(QStringLiteral("icon")).toString(), QStringLiteral("ic_notification"));
    QCOMPARE(android.value(QStringLiteral("priority")), QCborValue(priority));
    // The light pink theme is current: 0xFFF075A6.
    QCOMPARE(android.value(QStringLiteral("colorRed")), QCborValue(0xF0));
    // 0xFFF075A6 splits into alpha FF, red F0, green 75 and blue A6. Checking the two outer colour
    // bytes is enough to notice swapped channels.
    QCOMPARE(android.value(QStringLiteral("colorBlue")), QCborValue(0xA6));

    const QCborMap ios = map.value(QStringLiteral("iosSpecific")).toMap();
    // Null here means the key is present without a value, leaving alert and badge unset while
    // sound is explicitly true.
    QCOMPARE(ios.value(QStringLiteral("presentAlert")), none);
    QCOMPARE(ios.value(QStringLiteral("presentSound")), QCborValue(true));
    QCOMPARE(ios.value(QStringLiteral("presentBadge")), none);
    QCOMPARE(ios.value(QStringLiteral("sound")), QCborValue("reminder1.caf"));

    const QCborMap time = map.value(QStringLiteral("time")).toMap();
    QCOMPARE(time.value(QStringLiteral("hour")), QCborValue(hour));
    QCOMPARE(time.value(QStringLiteral("minute")), QCborValue(minute));
    QCOMPARE(time.value(QStringLiteral("second")), QCborValue(0));
    // Milliseconds since the epoch. Without a given date the record takes the moment it was built,
    // which was in the _data slot before the first row ran, hence a tolerance of 5000 ms instead
    // of equality.
    const qint64 sentDate = map.value(QStringLiteral("date")).toInteger();
    if (date.isValid())
        QCOMPARE(sentDate, date.toMSecsSinceEpoch());
    else
        QVERIFY(qAbs(sentDate - QDateTime::currentMSecsSinceEpoch()) < 5000);
}

// Fills a plain record by hand, so the map form is tested apart from the defaults of the reminder
// kinds. Title, period and the iOS part stay unset to show how missing values are sent.
void TestNotifications::mapFormHasEveryKeyInOrder() {
    NativeNotification n;
    n.id = 7;
    n.body = "b";
    n.payload = R"({"nextScreen":"/note"})";
    // The colour is split into bytes in the map: FF, E9, 61, 93 become alpha 255, red 233, green
    // 97, blue 147, as the notation below expects.
    n.androidSpecific = {"icon", Priority{1}, 0xFFE96193};
    n.titleVariants = TitleVariants{{"a", "A"}, {"b", "B"}};
    n.date = QDateTime::fromMSecsSinceEpoch(1000);
    n.time = {8, 9, 10};

    const QCborMap map = n.toMap();
    // All thirteen keys must be there even when unset, because an unset value is sent as null and
    // not left out.
    QCOMPARE(keysOf(map),
             (QStringList{"id", "body", "payload", "repeat", "androidSpecific", "iosSpecific", "logText",
                          "title", "titleVariants", "isBigText", "repeatPeriod", "date", "time"}));
    // Diagnostic notation puts keys, order and values into one string, so a single comparison
    // covers the nested map.
    QCOMPARE(
        QCborValue(map.value(QStringLiteral("androidSpecific"))).toDiagnosticNotation(),
        QStringLiteral(
            R"({"icon": "icon", "priority": 1, "colorAlpha": 255, "colorRed": 233, "colorGreen": 97, "colorBlue": 147})"));
    QCOMPARE(QCborValue(map.value(QStringLiteral("iosSpecific"))).toDiagnosticNotation(),
             QStringLiteral(
                 R"({"presentAlert": null, "presentSound": null, "presentBadge": null, "sound": null})"));
    QCOMPARE(map.value(QStringLiteral("title")), none);
    QCOMPARE(map.value(QStringLiteral("repeatPeriod")), none);
    // The date is sent in milliseconds, so the 1000 put in above comes back unscaled.
    QCOMPARE(map.value(QStringLiteral("date")), QCborValue(1000));
    QCOMPARE(QCborValue(map.value(QStringLiteral("time"))).toDiagnosticNotation(),
             QStringLiteral(R"({"hour": 8, "minute": 9, "second": 10})"));
}

void TestNotifications::debugFormDeliversOneSecondFromNow_data() {
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("12:05:30") << QTime(12, 5, 30) << QTime(12, 5, 31);
    // Adding a second to 12:59:59 has to carry through both minute and hour to 13:00:00; raising
    // the seconds field alone would give 60.
    QTest::newRow("12:59:59 carries") << QTime(12, 59, 59) << QTime(13, 0, 0);
}

void TestNotifications::debugFormDeliversOneSecondFromNow() {
    QFETCH(QTime, now);
    QFETCH(QTime, expected);
    // The hour 21 must not survive into the debug form, whose time comes from the moment passed
    // in. Passing that moment keeps the case independent of the clock.
    const DailyLoggingReminder daily("Anna", {.hours = 21});
    const NativeNotification debug = daily.toDebug(QDateTime(QDate(2026, 3, 4), now));
    QCOMPARE(debug.time, (Time{expected.hour(), expected.minute(), expected.second()}));
    QCOMPARE(debug.repeat, false);
    // The period has to go together with the repeat flag, leaving a notification that is delivered
    // once.
    QVERIFY(!debug.repeatPeriod);
    QCOMPARE(debug.id, daily.id);
    QCOMPARE(debug.titleVariants, daily.titleVariants);
    QCOMPARE(debug.payload, daily.payload);
    // Only the time of day is replaced: the date remains the one the record was built with, not
    // 2026-03-04.
    QCOMPARE(debug.date, daily.date);
}

void TestNotifications::textForms() {
    // The date is built in local time and printed as a local day, so the text is the same in any
    // zone. Noon in it is not printed: the time part comes from the hours option.
    StreakReminder streak("", {.hours = 21, .scheduledDate = QDateTime(QDate(2026, 12, 13), QTime(12, 0))});
    // Time parts are printed without padding, so 21:00:00 appears as 21:0:0.
    QCOMPARE(streak.toString(),
             QStringLiteral("id=>30 date=> 2026-12-13 time=> 21:0:0 repeat=> false StreakReminder "
                            "title=> Hi! Continue your streak to get a gift 🎁"));

    QCborMap element;
    element.insert(QStringLiteral("id"), 10);
    // Sent as milliseconds and printed as local time with three digits for the milliseconds. The
    // keys left out of this element are printed as null.
    element.insert(QStringLiteral("date"), QDateTime(QDate(2026, 12, 13), QTime(21, 0)).toMSecsSinceEpoch());
    element.insert(QStringLiteral("repeat"), true);
    element.insert(QStringLiteral("repeatPeriod"), 1);
    QCOMPARE(
        PendingNotificationRequest::fromMap(element).toString(),
        QStringLiteral("id: 10\ntitle: null\ntitleVariants: null\nbody: null\ndate: 2026-12-13 21:00:00.000\n"
                       "payload: null\nrepeat: true\nrepeatPeriod: 1\n"));
}

void TestNotifications::scheduleAndCancelSendOneElementLists() {
    m_host.script(kChannel, "schedule", Answer::with(none));
    m_host.script(kChannel, "cancel", Answer::with(none));
    // Kept in a variable because the same record is compared with what was sent. Its date is fixed
    // at construction, so a second toMap() gives an equal map.
    const BackupReminder backup;
    runTask(NotificationsPlugin::instance().scheduleReminder(backup));
    runTask(NotificationsPlugin::instance().cancelReminderById(40));

    // Even a single reminder goes out wrapped as {"list": [...]}; cancelling uses the same shape
    // with bare ids, where 40 is the id of the backup reminder.
    const QCborArray scheduled =
        m_host.calls(kChannel, "schedule").first().arguments.toMap().value(QStringLiteral("list")).toArray();
    QCOMPARE(scheduled.size(), 1);
    QCOMPARE(scheduled.first().toMap(), backup.toMap());
    QCOMPARE(m_host.calls(kChannel, "cancel").first().arguments.toDiagnosticNotation(),
             QStringLiteral(R"({"list": [40]})"));
}

// A host without these methods counts as nothing to do: both tasks finish normally, and an
// exception from runTask would fail the case.
void TestNotifications::scheduleAndCancelIgnoreAMissingHandler() {
    m_host.script(kChannel, "schedule", Answer::notImplemented());
    m_host.script(kChannel, "cancel", Answer::notImplemented());
    runTask(NotificationsPlugin::instance().scheduleReminder(ThemesReminder("")));
    runTask(NotificationsPlugin::instance().cancelReminderById(20));
    // Shows that both calls were really sent and not skipped beforehand.
    QCOMPARE(m_host.calls(kChannel).size(), 2);
}

// Unlike a missing handler, an error answer reaches the caller as a PlatformException, and the
// plugin leaves reporting to that caller.
void TestNotifications::scheduleAndCancelLetPlatformErrorsThrough() {
    m_host.script(kChannel, "schedule", Answer::error("full"));
    m_host.script(kChannel, "cancel", Answer::error("gone"));
    QVERIFY_THROWS_EXCEPTION(platform::PlatformException,
                             runTask(NotificationsPlugin::instance().scheduleReminder(ThemesReminder(""))));
    QVERIFY_THROWS_EXCEPTION(platform::PlatformException,
                             runTask(NotificationsPlugin::instance().cancelReminderById(20)));
    platform::testing::drainEvents(); // nothing to wait for: no report may go out in it
    QVERIFY(m_host.calls(kLogging).isEmpty()); // the caller's, not reported here
}

// The two methods share one table. A failing host reads as "not granted" and is reported, whereas
// a missing handler is thrown to the caller.
void TestNotifications::permission_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("expected"); // the answer, or "missing"
    QTest::addColumn<bool>("reported");
    QTest::newRow("status authorized")
        << "getNotificationPermissionStatus" << Answer::with("authorized") << "true" << false;
    QTest::newRow("status denied") << "getNotificationPermissionStatus" << Answer::with("denied") << "false"
                                   << false;
    // Just the exact word "authorized" counts as granted; an unknown status is treated like a
    // denial, with no report.
    QTest::newRow("status other") << "getNotificationPermissionStatus" << Answer::with("provisional")
                                  << "false" << false;
    QTest::newRow("status fails") << "getNotificationPermissionStatus" << Answer::error("x") << "false"
                                  << true;
    QTest::newRow("status missing") << "getNotificationPermissionStatus" << Answer::notImplemented()
                                    << "missing" << false;
    QTest::newRow("request granted") << "requestNotificationsPermission" << Answer::with(true) << "true"
                                     << false;
    QTest::newRow("request refused") << "requestNotificationsPermission" << Answer::with(false) << "false"
                                     << false;
    QTest::newRow("request fails") << "requestNotificationsPermission" << Answer::error("x") << "false"
                                   << true;
    // "missing" is not a result but tells the test to expect an exception, so the reported column
    // isn't looked at in these rows.
    QTest::newRow("request missing") << "requestNotificationsPermission" << Answer::notImplemented()
                                     << "missing" << false;
}

void TestNotifications::permission() {
    QFETCH(QString, method);
    QFETCH(Answer, answer);
    QFETCH(QString, expected);
    QFETCH(bool, reported);
    m_host.script(kChannel, method, answer);
    auto& plugin = NotificationsPlugin::instance();
    // Sends the request when called, so each path below runs it exactly once and one failure can't
    // be counted twice.
    auto run = [&] {
        return runTask(method == "requestNotificationsPermission"
                           ? plugin.requestNotificationsPermission()
                           : plugin.hasNotificationsPermissionGranted());
    };
    if (expected == "missing") {
        QVERIFY_THROWS_EXCEPTION(platform::MissingPluginException, run());
        return;
    }
    QCOMPARE(run(), expected == "true");
    // With reported true this waits for the first logging call, which may arrive after the task
    // has finished. With reported false the condition holds as long as the channel is empty.
    QVERIFY(platform::testing::waitUntil([&] { return m_host.calls(kLogging).isEmpty() != reported; }, 2000));
    // A reported failure shows exactly one toast; a plain refusal shows none.
    QCOMPARE(m_toasts.size(), reported ? 1 : 0);
}

void TestNotifications::redirectToSettings() {
    m_host.script(kChannel, "redirectToAppDetailsSettings", Answer::error("x"));
    // Completes without throwing although the host answers with an error; the failure goes to the
    // logging channel, which the next line waits for.
    runTask(NotificationsPlugin::instance().redirectToAppDetailsSettings());
    QVERIFY(platform::testing::waitUntil([&] { return !m_host.calls(kLogging).isEmpty(); }));
    // Scripting the method again replaces its answer. A missing handler isn't swallowed like the
    // error before it.
    m_host.script(kChannel, "redirectToAppDetailsSettings", Answer::notImplemented());
    QVERIFY_THROWS_EXCEPTION(platform::MissingPluginException,
                             runTask(NotificationsPlugin::instance().redirectToAppDetailsSettings()));
}

// Besides the two negative counts named at the column, -3 stands for a platform error.
void TestNotifications::pendingList_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("count"); // -1: type error, -2: missing handler
    QCborMap full;
    full.insert(QStringLiteral("id"), 10);
    full.insert(QStringLiteral("title"), QStringLiteral("T"));
    // A string where a map would be usual: this field is taken over without a type check, as
    // pendingList() confirms.
    full.insert(QStringLiteral("titleVariants"), QStringLiteral("anything"));
    full.insert(QStringLiteral("body"), QStringLiteral("B"));
    full.insert(QStringLiteral("date"), qint64(1700000000000));
    full.insert(QStringLiteral("payload"), QStringLiteral("{}"));
    full.insert(QStringLiteral("repeat"), true);
    full.insert(QStringLiteral("repeatPeriod"), 7);
    // The smallest accepted element: a null id, a date of 0, and the other keys absent.
    QCborMap bare;
    bare.insert(QStringLiteral("id"), none);
    bare.insert(QStringLiteral("date"), 0);
    // A changed copy of the full map, so the wrong type of id is the sole reason for the failure.
    QCborMap badId = full;
    badId.insert(QStringLiteral("id"), QStringLiteral("10"));
    QCborMap noDate = full;
    noDate.remove(QStringLiteral("date"));

    QTest::newRow("none is empty") << Answer::with(none) << 0;
    QTest::newRow("two") << Answer::with(QCborArray{full, bare}) << 2;
    // The bad element comes second, after a good one: a single wrong element fails the whole call
    // instead of being dropped from the list.
    QTest::newRow("id of the wrong type") << Answer::with(QCborArray{full, badId}) << -1;
    // The date is required, unlike the other fields, which the bare element may leave out or set
    // to null.
    QTest::newRow("no date") << Answer::with(QCborArray{noDate}) << -1;
    QTest::newRow("platform error") << Answer::error("x") << -3;
    QTest::newRow("missing handler") << Answer::notImplemented() << -2;
}

void TestNotifications::pendingList() {
    QFETCH(Answer, answer);
    QFETCH(int, count);
    m_host.script(kChannel, "getPendingNotifications", answer);
    // Deferred so that the negative counts can wrap the call in the exception check matching their
    // row.
    auto run = [] { return runTask(NotificationsPlugin::instance().getScheduledNotifications()); };
    if (count == -1) {
        QVERIFY_THROWS_EXCEPTION(platform::TypeMismatchError, run());
        return;
    }
    if (count == -2) {
        QVERIFY_THROWS_EXCEPTION(platform::MissingPluginException, run());
        return;
    }
    if (count == -3) {
        QVERIFY_THROWS_EXCEPTION(platform::PlatformException, run());
        return;
    }
    const auto list = run();
    QCOMPARE(list.size(), count);
    if (count == 2) {
        QCOMPARE(list[0].id, std::optional<qint64>(10));
        QCOMPARE(list[0].titleVariants, QCborValue("anything")); // kept as sent
        QCOMPARE(list[0].date, QDateTime::fromMSecsSinceEpoch(1700000000000));
        QCOMPARE(list[0].repeatPeriod, std::optional<qint64>(7));
        // A null id and absent keys both end as empty optionals, so the two can't be told apart
        // afterwards.
        QVERIFY(!list[1].id && !list[1].title && !list[1].repeat);
        // This field isn't optional but a CBOR value, so its absence is read as null and not as
        // undefined.
        QCOMPARE(list[1].titleVariants, none);
    }
}

void TestNotifications::launchDetails_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("payload"); // "!" prefix: the failure that reaches the caller
    QCborMap launched;
    launched.insert(QStringLiteral("notificationLaunchedApp"), true);
    launched.insert(QStringLiteral("payload"), QStringLiteral(R"({"nextScreen":"/note"})"));
    launched.insert(QStringLiteral("logText"), QStringLiteral("dailyLogging"));
    // The launch flag and the log text may be missing; the payload is still read.
    QCborMap payloadOnly;
    payloadOnly.insert(QStringLiteral("payload"), QStringLiteral("p"));
    QCborMap badPayload;
    badPayload.insert(QStringLiteral("payload"), 3);
    // Wrong types are rejected even in a field whose value the test doesn't compare.
    QCborMap badFlag;
    badFlag.insert(QStringLiteral("notificationLaunchedApp"), QStringLiteral("yes"));

    QTest::newRow("launched") << Answer::with(launched) << R"({"nextScreen":"/note"})";
    QTest::newRow("only a payload") << Answer::with(payloadOnly) << "p";
    QTest::newRow("none") << Answer::with(none) << "";
    // Here a missing handler gives empty details, the same as a null answer, while the permission
    // and pending calls throw for it.
    QTest::newRow("missing handler") << Answer::notImplemented() << "";
    QTest::newRow("payload of the wrong type") << Answer::with(badPayload) << "!type";
    QTest::newRow("flag of the wrong type") << Answer::with(badFlag) << "!type";
    QTest::newRow("platform error") << Answer::error("x") << "!platform";
}

void TestNotifications::launchDetails() {
    QFETCH(Answer, answer);
    QFETCH(QString, payload);
    m_host.script(kChannel, "getNotificationAppLaunchDetails", answer);
    auto run = [] { return runTask(NotificationsPlugin::instance().getNotificationAppLaunchDetails()); };
    // The "!" rows name the exception to expect; any other text, including an empty one, is
    // compared with the payload. The flag and log text of a good answer are not checked.
    if (payload == "!type")
        QVERIFY_THROWS_EXCEPTION(platform::TypeMismatchError, run());
    else if (payload == "!platform")
        QVERIFY_THROWS_EXCEPTION(platform::PlatformException, run());
    else
        QCOMPARE(run().payload, payload);
}

// Supplies main() with an application object for the event loop. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestNotifications)
#include "tst_notifications_plugin.moc"
