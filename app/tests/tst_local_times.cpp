// Every place that builds a local date-time from a day and a time of day, on the nights the clock
// skips or doubles an hour, in zones with and without such nights. Each row sets its own zone and
// a fixed clock; nothing depends on the hour of the run.
#include "app_models.h"
#include "host_channels/native_interaction.h"
#include "locator/dependencies.h"
#include "main/main_screen_controller.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "service/analytics_service.h"
#include "util/date_helper.h"
#include "widgets/dialogs/calendar_date_selector_dialog_state.h"
#include "widgets/dialogs/selector_dialog_state.h"

#include <QTemporaryDir>
#include <QTest>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>
#include <time/clock.h>
#include <time/local_time.h>

#include <ctime>
#include <functional>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;

namespace {

// An ordinary day in every zone below: the time of day is taken from it.
const QDate ordinaryDay(2025, 1, 15);

// Noon in UTC falls on the same calendar day in each zone of the table, from 07:00 in New York to
// 23:00 in Sydney, so a builder that turns it into local time still sees `day`.
QDateTime noonUtc(const QDate& day) {
    return QDateTime(day, QTime(12, 0), Qt::UTC);
}

QDateTime local(const QDate& day, const QTime& time) {
    return platform::localDateTime(day, time);
}

struct Place {
    const char* name;
    std::function<QDateTime(const QDate&, const QTime&)> build;
};

// The data function stores an index into this list and the test calls the builder at that index,
// so both must read the same order. The builders take the zone from the process when called, not
// when the list is made.
const QList<Place>& places() {
    static const QList<Place> all{
        {"the date button's day",
         [](const QDate& day, const QTime& time) {
             // The first argument gives the day and the second the time of day. The day comes in
             // UTC here, yet the result has to be local time.
             return DateHelper::setTimeOfDay(noonUtc(day), local(ordinaryDay, time));
         }},
        {"the date button's time",
         [](const QDate& day, const QTime& time) {
             // The same call with a local day; noon exists once on each of these nights, so the
             // input itself is never a skipped or doubled time.
             return DateHelper::setTimeOfDay(local(day, QTime(12, 0)), local(ordinaryDay, time));
         }},
        {"the date picker's year step",
         [](const QDate& day, const QTime& time) {
             // The clock changes fall on other dates in 2024, so the start is an ordinary time and
             // only the step of 12 months lands on the change: 2024-03-30 02:30 in Berlin exists,
             // 2025-03-30 02:30 does not.
             return DateHelper::addMonths(local(day.addYears(-1), time), 12);
         }},
        {"the calendar dialog's day",
         [](const QDate& day, const QTime& time) {
             // The initial value supplies the time of day and `selectDay` then replaces the day,
             // so the order of the two calls matters.
             CalendarDateSelectorDialogState dialog;
             dialog.setInitial(local(ordinaryDay, time));
             dialog.selectDay(day.toString(Qt::ISODate));
             return dialog.value();
         }},
        {"a dialog's answer",
         [](const QDate& day, const QTime& time) {
             // UTC serves only to write the text, since it can hold a time the local zone skips.
             // Chopping the final Z leaves "2025-03-30T02:30:00.000", a text with no zone, to be
             // read as local time.
             return SelectorDialogState::fromText(
                 QDateTime(day, time, Qt::UTC).toString(Qt::ISODateWithMs).chopped(1));
         }},
        {"a new entry on a calendar day",
         [](const QDate& day, const QTime& time) {
             // The time of day comes from the registered clock, so it has to be in place before
             // the controller is called.
             platform::ServiceLocator::instance().registerSingleton<platform::Clock>(
                 std::make_shared<platform::FixedClock>(local(ordinaryDay, time)), "Clock");
             return MainScreenController::createDateWithTodayTime(noonUtc(day));
         }},
    };
    return all;
}

// Changing TZ alone may leave the C library on the zone it read earlier; `tzset` makes it read the
// variable again. This affects the whole process.
void setZone(const QByteArray& zone) {
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestLocalTimes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The calendar dialog looks the chosen day up in the diary (for its event).
    void initTestCase() {
        const QString logging = QString::fromLatin1(AnalyticsService::channelName);
        const QString native = QString::fromLatin1(NativeInteraction::channelName);
        m_host.serve(native);
        // The database goes into the temporary folder, so no other diary is touched.
        m_host.script(native, "getDatabasePath", FakeHost::Answer::with(m_dir.filePath("diary.db")));
        m_host.serve(logging);
        for (const char* method : {"trackEvent", "log", "logException"})
            m_host.script(logging, method, FakeHost::Answer::with({}));
        // The scripted host has to be the default messenger before the dependencies are set up and
        // the diary opens, because their channel calls are to be answered by it.
        platform::Messenger::setAppDefault(m_host.appMessenger());
        runTask(Dependencies::init());
        appModels();
        runTask(NotesModel::instance().initialize(std::make_shared<SQLiteDatabaseProvider>()));
    }
    // The default messenger belongs to `m_host`, which dies with this object, so the default must
    // not outlast it.
    void cleanupTestCase() { platform::Messenger::setAppDefault(nullptr); }
    // Runs after each row, a failed one included, so no row leaves its zone behind.
    void cleanup() { setZone("Europe/Berlin"); }
    void builtOnChangeNights_data();
    void builtOnChangeNights();

private:
    FakeHost m_host;
    QTemporaryDir m_dir{platform::AppPaths::root() + QStringLiteral("/local-times-XXXXXX")};
};

void TestLocalTimes::builtOnChangeNights_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("place");
    // The offset is what tells the two passes of a doubled hour apart: in Berlin 02:30 comes first
    // at +02:00 and again at +01:00. For a skipped 02:30, the old offset +01:00 gives 01:30 UTC,
    // which reads 03:30 at +02:00.
    QTest::addColumn<QString>("expected"); // ISO with the offset in force
    struct Night {
        const char* zone;
        const char* what;
        QDate day;
        QTime time;
        const char* expected;
    };
    // A skipped time moves on by the skipped hour; a doubled one is its first pass.
    const Night nights[] = {
        {"Europe/Berlin", "skipped", {2025, 3, 30}, {2, 30}, "2025-03-30T03:30:00+02:00"},
        {"Europe/Berlin", "doubled", {2025, 10, 26}, {2, 30}, "2025-10-26T02:30:00+02:00"},
        {"America/New_York", "skipped", {2025, 3, 9}, {2, 30}, "2025-03-09T03:30:00-04:00"},
        {"America/New_York", "doubled", {2025, 11, 2}, {1, 30}, "2025-11-02T01:30:00-04:00"},
        {"Australia/Sydney", "skipped", {2025, 10, 5}, {2, 30}, "2025-10-05T03:30:00+11:00"},
        {"Australia/Sydney", "doubled", {2025, 4, 6}, {2, 30}, "2025-04-06T02:30:00+11:00"},
        {"Asia/Tokyo", "no change", {2025, 3, 30}, {2, 30}, "2025-03-30T02:30:00+09:00"},
        {"Asia/Tokyo", "no change", {2025, 10, 26}, {2, 30}, "2025-10-26T02:30:00+09:00"},
    };
    // Eight nights by six builders give 48 rows. The day is part of the row's name because the two
    // Tokyo nights would otherwise share one.
    for (const Night& night : nights)
        for (int place = 0; place < places().size(); ++place)
            QTest::addRow("%s %s %s: %s", night.zone, night.what, qPrintable(night.day.toString(Qt::ISODate)),
                          places()[place].name)
                << QByteArray(night.zone) << night.day << night.time << place
                << QString::fromLatin1(night.expected);
}

void TestLocalTimes::builtOnChangeNights() {
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    QFETCH(int, place);
    QFETCH(QString, expected);
    // The zone must be set before the builder runs, as even its input times are local ones.
    setZone(zone);
    const QDateTime built = places()[place].build(day, time);
    QVERIFY2(built.isValid(), "no such local time");
    // Local time prints as ISO text without an offset, so the value is first converted to the
    // fixed offset in force at that moment.
    QCOMPARE(built.toOffsetFromUtc(built.offsetFromUtc()).toString(Qt::ISODate), expected);
    // A value with a fixed offset could pass the comparison above, but later steps across a clock
    // change would not follow the zone's rules.
    QCOMPARE(built.timeSpec(), Qt::LocalTime);
}

QTEST_MAIN(TestLocalTimes)
#include "tst_local_times.moc"
