// The date arithmetic of the pickers and the calendar as tables, run under two zones (see
// CMakeLists: Europe/Berlin with both 2024 daylight-saving days, and Pacific/Kiritimati, where
// 12:00 UTC is already the next local day). Values are ISO texts: "Z" for UTC, none for local.
#include "widgets/pickers/date_picker_state.h"
#include "util/date_helper.h"

#include <QTest>

using namespace diary;

namespace {

// A trailing "Z" gives a Qt::UTC value; a text without an offset becomes local time in the zone of
// TZ, so one table row can mean different instants in the two runs. The assertion stops on a
// mistyped table value.
QDateTime at(const QString& iso) {
    const QDateTime value = QDateTime::fromString(iso, Qt::ISODate);
    Q_ASSERT(value.isValid());
    return value;
}

// The fields as the value's own representation reads them, and that representation.
QString fields(const QDateTime& value) {
    // Two QDateTime values compare equal when they are the same instant, even if one is UTC and
    // the other local. Comparing this text instead also catches a changed representation, a lost
    // millisecond or a shifted clock hour.
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
           (value.timeSpec() == Qt::UTC ? " UTC" : " local");
}

} // namespace

// Qt Test runs each slot once per row of its "_data" partner, which must have the same name plus
// that suffix. The columns are fetched by name and type, so addColumn and QFETCH have to agree.
class TestDateArithmetic : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void zoneIsOneOfTheTwo();
    void addMonths_data();
    void addMonths();
    void daysInMonth_data();
    void daysInMonth();
    void monthDiff_data();
    void monthDiff();
    void monthDays_data();
    void monthDays();
    void setTimeOfDay_data();
    void setTimeOfDay();
    void pickerSteps_data();
    void pickerSteps();
};

// Checks the environment the tables depend on. QVERIFY2 leaves the slot on failure, so the else
// branch below can only mean Pacific/Kiritimati.
void TestDateArithmetic::zoneIsOneOfTheTwo() {
    const QByteArray zone = qgetenv("TZ");
    QVERIFY2(zone == "Europe/Berlin" || zone == "Pacific/Kiritimati", zone.constData());
    if (zone == "Europe/Berlin") { // the 2024 changes are where the tables expect them
        // Clocks jump from 02:00 to 03:00 that night: 00:30 is still at +1 h (3600 s), 04:00
        // already at +2 h (7200 s).
        QCOMPARE(at("2024-03-31T00:30:00").offsetFromUtc(), 3600);
        QCOMPARE(at("2024-03-31T04:00:00").offsetFromUtc(), 7200);
        QCOMPARE(at("2024-10-27T04:00:00").offsetFromUtc(), 3600);
    } else {
        // At +14 h, 12:00 UTC reads as 02:00 of the next day, which exposes code that takes the
        // day of a UTC value from local time.
        QCOMPARE(at("2024-06-01T00:00:00").offsetFromUtc(), 14 * 3600);
    }
}

// The expected column is written exactly as fields() prints it. The local times stay out of the
// hour that Berlin skips in March and the one it repeats in October, where a clock time has no
// single meaning.
void TestDateArithmetic::addMonths_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("expected");
    QTest::newRow("31 Jan 2024 +1 clamps to 29 Feb")
        << "2024-01-31T10:15:00" << 1 << "2024-02-29 10:15:00.000 local";
    QTest::newRow("31 Mar 2023 -1 clamps to 28 Feb")
        << "2023-03-31T10:15:00" << -1 << "2023-02-28 10:15:00.000 local";
    // Counted in months from zero, May 2024 is 2024 * 12 + 4 = 24292; less 17 is 24275, which is
    // 2022 * 12 + 11, so December 2022.
    QTest::newRow("15 May 2024 -17") << "2024-05-15T08:00:00" << -17 << "2022-12-15 08:00:00.000 local";
    QTest::newRow("January -1 is last December")
        << "2024-01-10T08:00:00" << -1 << "2023-12-10 08:00:00.000 local";
    QTest::newRow("December +1 is next January")
        << "2023-12-10T08:00:00" << 1 << "2024-01-10 08:00:00.000 local";
    QTest::newRow("-12 is the same day a year back")
        << "2024-07-04T08:00:00" << -12 << "2023-07-04 08:00:00.000 local";
    QTest::newRow("-13") << "2024-07-04T08:00:00" << -13 << "2023-06-04 08:00:00.000 local";
    QTest::newRow("+25") << "2024-07-04T08:00:00" << 25 << "2026-08-04 08:00:00.000 local";
    QTest::newRow("year step from 29 Feb 2024")
        << "2024-02-29T12:00:00Z" << 12 << "2025-02-28 12:00:00.000 UTC";
    QTest::newRow("UTC stays UTC") << "2024-01-31T12:00:00Z" << 1 << "2024-02-29 12:00:00.000 UTC";
    QTest::newRow("seconds and milliseconds kept")
        << "2024-05-20T07:08:09.123" << 2 << "2024-07-20 07:08:09.123 local";
    QTest::newRow("onto the spring change day")
        << "2024-02-29T21:45:00" << 1 << "2024-03-29 21:45:00.000 local";
    // Two rules at once: the 31st clamps to 30 April, and 23:30 stays 23:30.
    QTest::newRow("from the spring change day")
        << "2024-03-31T23:30:00" << 1 << "2024-04-30 23:30:00.000 local";
    QTest::newRow("onto the autumn change day")
        << "2024-09-27T01:15:00" << 1 << "2024-10-27 01:15:00.000 local";
    // Goes from winter time back into summer time in Berlin. The clock time is what must be kept,
    // so moving by elapsed seconds would end an hour off.
    QTest::newRow("from the autumn change day back")
        << "2024-10-27T23:30:00" << -5 << "2024-05-27 23:30:00.000 local";
}

void TestDateArithmetic::addMonths() {
    QFETCH(QString, start);
    QFETCH(int, months);
    QFETCH(QString, expected);
    QCOMPARE(fields(DateHelper::addMonths(at(start), months)), expected);
}

void TestDateArithmetic::daysInMonth_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is divisible by 400 and
    // is one. Months count from 1.
    QTest::newRow("Feb 1900") << 1900 << 2 << 28;
    QTest::newRow("Feb 2000") << 2000 << 2 << 29;
    QTest::newRow("Feb 2023") << 2023 << 2 << 28;
    QTest::newRow("Feb 2024") << 2024 << 2 << 29;
    QTest::newRow("Apr") << 2024 << 4 << 30;
    QTest::newRow("Dec") << 2024 << 12 << 31;
}

void TestDateArithmetic::daysInMonth() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QCOMPARE(DateHelper::daysInMonth(year, month), days);
}

// The difference is target minus start in calendar months, with the day of the month ignored: 20
// March to 5 January is -2, although fewer than two full months lie between.
void TestDateArithmetic::monthDiff_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("diff");
    QTest::newRow("back two months") << "2024-03-20T10:00:00"
                                     << "2024-01-05T10:00:00" << -2;
    QTest::newRow("same month") << "2024-03-02T10:00:00"
                                << "2024-03-30T10:00:00" << 0;
    QTest::newRow("same instant") << "2024-03-02T10:00:00"
                                  << "2024-03-02T10:00:00" << 0;
    QTest::newRow("over the year end") << "2023-12-31T10:00:00"
                                       << "2024-02-01T10:00:00" << 2;
    // Only 30 days apart, yet two month numbers apart, so a count based on elapsed days would give
    // too little.
    QTest::newRow("31 Jan to 1 Mar") << "2024-01-31T10:00:00"
                                     << "2024-03-01T10:00:00" << 2;
    // In Kiritimati the target is already 1 October locally. Reading the months from local time
    // would give 13, so each value has to be read in its own representation.
    QTest::newRow("calendar noons") << "2024-09-01T12:00:00Z"
                                    << "2025-09-30T12:00:00Z" << 12;
    QTest::newRow("across both changes") << "2024-03-31T02:30:00Z"
                                         << "2024-10-27T02:30:00Z" << 7;
}

void TestDateArithmetic::monthDiff() {
    QFETCH(QString, start);
    QFETCH(QString, target);
    QFETCH(int, diff);
    QCOMPARE(DateHelper::getMonthDiff(at(start), at(target)), diff);
}

// weekStart is 1 for weeks from Sunday and 2 for weeks from Monday; "first" is the date expected
// in the top left cell.
void TestDateArithmetic::monthDays_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("weekStart");
    QTest::addColumn<QString>("first");
    QTest::newRow("1 Sep 2024 (Sunday), weeks from Sunday") << "2024-09-01T12:00:00Z" << 1 << "2024-09-01";
    QTest::newRow("1 Sep 2024 (Sunday), weeks from Monday") << "2024-09-01T12:00:00Z" << 2 << "2024-08-26";
    // 1 March 2024 is a Friday, so the Monday that opens its week is 26 February.
    QTest::newRow("1 Mar 2024, spring change inside") << "2024-03-01T12:00:00Z" << 2 << "2024-02-26";
    QTest::newRow("1 Oct 2024, autumn change inside") << "2024-10-01T12:00:00Z" << 1 << "2024-09-29";
    // This midnight is still 29 February in UTC under both zones, so the month must be taken from
    // the local fields before the cells are made as UTC noons.
    QTest::newRow("local midnight of 1 Mar") << "2024-03-01T00:00:00" << 1 << "2024-02-25";
}

void TestDateArithmetic::monthDays() {
    QFETCH(QString, date);
    QFETCH(int, weekStart);
    QFETCH(QString, first);
    const auto weeks = DateHelper::getMonthDays(at(date), weekStart);
    // The grid has six weeks whatever the month needs: September 2024 from Sunday runs from 1
    // September to 12 October.
    QCOMPARE(weeks.size(), 6);
    QDate expected = QDate::fromString(first, Qt::ISODate);
    for (const auto& week : weeks) {
        QCOMPARE(week.size(), 7);
        for (const QDateTime& day : week) {
            // 42 consecutive days, none skipped or repeated, each 12:00 UTC.
            QCOMPARE(fields(day), expected.toString(Qt::ISODate) + " 12:00:00.000 UTC");
            // One running date goes through all the weeks without a restart, so a gap or repeat
            // between two rows fails just as one inside a row does.
            expected = expected.addDays(1);
        }
    }
    // QDate counts Monday as 1 and Sunday as 7, unlike weekStart, hence the mapping of 1 to 7 and
    // 2 to 1.
    QCOMPARE(weeks.first().first().date().dayOfWeek(), weekStart == 1 ? 7 : 1);
}

// The day comes from "date" as its own representation reads it, the hour and minute from "time",
// whose date is ignored. The result is local.
void TestDateArithmetic::setTimeOfDay_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("expected");
    // The 59 seconds are dropped. In Kiritimati the date is already 4 June locally, but the UTC
    // day, 3 June, must win.
    QTest::newRow("3 June noon UTC at 21:45") << "2024-06-03T12:00:00Z"
                                              << "2024-01-01T21:45:59"
                                              << "2024-06-03 21:45:00.000 local";
    // In Berlin this day has 23 hours: adding 21 h 45 min to its midnight would give 22:45, so the
    // clock time has to be set directly.
    QTest::newRow("spring change day") << "2024-03-31T12:00:00Z"
                                       << "2024-01-01T21:45:00"
                                       << "2024-03-31 21:45:00.000 local";
    QTest::newRow("autumn change day, early") << "2024-10-27T12:00:00Z"
                                              << "2024-01-01T01:15:00"
                                              << "2024-10-27 01:15:00.000 local";
    QTest::newRow("local date keeps its day") << "2024-10-27T23:59:00"
                                              << "2024-01-01T07:05:00"
                                              << "2024-10-27 07:05:00.000 local";
}

void TestDateArithmetic::setTimeOfDay() {
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, expected);
    QCOMPARE(fields(DateHelper::setTimeOfDay(at(date), at(time))), expected);
}

// "days" holds the label expected after each step, and its length is also the number of steps
// made.
void TestDateArithmetic::pickerSteps_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("days");
    // The day label never skips or repeats a day, also over both changes and from local values.
    QTest::newRow("days up over the spring change") << "2024-03-29T23:30:00"
                                                    << "day" << 1 << QStringList{"30", "31", "1", "2"};
    // The start is still 1 April in UTC under both zones. The first label must be 1, not 31, so
    // the step has to begin from the local day.
    QTest::newRow("days down over the spring change") << "2024-04-02T00:30:00"
                                                      << "day" << -1 << QStringList{"1", "31", "30", "29"};
    QTest::newRow("days up over the autumn change") << "2024-10-25T12:00:00Z"
                                                    << "day" << 1 << QStringList{"26", "27", "28", "29"};
    QTest::newRow("1 March down is the last of February") << "2024-03-01T08:00:00"
                                                          << "day" << -1 << QStringList{"29", "28"};
    // Each step starts from the previous result: 31 January clamps to 29 February, and the next
    // step gives 29 March, not 31.
    QTest::newRow("month from 31 Jan 2024") << "2024-01-31T12:00:00Z"
                                            << "month" << 1 << QStringList{"29", "29"};
    QTest::newRow("month from 31 Jan 2023") << "2023-01-31T12:00:00Z"
                                            << "month" << 1 << QStringList{"28", "28"};
    QTest::newRow("year from 29 Feb 2024") << "2024-02-29T12:00:00Z"
                                           << "year" << 1 << QStringList{"28", "28"};
}

void TestDateArithmetic::pickerSteps() {
    QFETCH(QString, start);
    QFETCH(QString, unit);
    QFETCH(int, step);
    QFETCH(QStringList, days);
    // The picker is given a pointer to this local and steps its value, so it is declared first and
    // outlives the picker.
    DateTimeObservable date(at(start));
    DatePickerState picker;
    picker.setLocale(QStringLiteral("en"));
    picker.setDate(&date);
    QStringList seen;
    for (int i = 0; i < days.size(); ++i) {
        // A unit other than "day" or "month" steps by year, so a new kind of row needs its own
        // branch here.
        if (unit == "day")
            picker.stepDay(step);
        else if (unit == "month")
            picker.stepMonth(step);
        else
            picker.stepYear(step);
        seen << picker.dayLabel();
    }
    QCOMPARE(seen, days);
    // Rows that start from a local value show the change of representation: 29 March 23:30 local
    // ends as a UTC value.
    if (unit == "day") // day steps end on 12:00 UTC of the day
        QCOMPARE(date.value().timeSpec(), Qt::UTC);
}

// Runs with a QCoreApplication only, so no display or platform plugin is needed.
QTEST_GUILESS_MAIN(TestDateArithmetic)
#include "tst_date_arithmetic.moc"
