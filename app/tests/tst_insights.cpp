// The insights numbers over small fixture diaries, with "today" from a fixed clock in
// Europe/Berlin, including the two daylight-saving changes.
#include "localizations/localization_scope.h"
#include "repository/note_memory_storage.h"
#include "service/insights_service.h"

#include <QTest>
#include <QTimeZone>
#include <locator/service_locator.h>
#include <time/clock.h>

using namespace diary;

namespace {

// One entry per mood, at noon of the day.
Note entry(QDate day, int mood, qint64 id)
{
    // Noon lies well away from the hours the clock changes, so the entry stays on its day whatever
    // the season.
    const qint64 key = QDateTime(day, QTime(12, 0), Qt::LocalTime).toSecsSinceEpoch();
    return Note(NoteFields{.id = id, .dateTimeKey = key, .creationDateTimeKey = key, .mood = mood, .title = "t",
                           .content = R"([{"insert":"t\n"}])"});
}

// Days given as offsets from today, each with the moods of its entries.
NotesByDate diaryOf(QDate today, const QList<QPair<int, QList<int>>>& days)
{
    // The index is filled in the order the days are given, which lets a test hand over days out of
    // order. Ids run on across the days, so no two entries share one.
    NotesByDate index;
    qint64 id = 1;
    for (const auto& [offset, moods] : days) {
        const QDate day = today.addDays(offset);
        QList<Note> notes;
        for (int mood : moods)
            notes.append(entry(day, mood, id++));
        index.insert(DiaryDate::fromDate(day), notes);
    }
    return index;
}

using Days = QList<QPair<int, QList<int>>>;

} // namespace

// Lets the list type travel through QVariant, which the data columns and QFETCH need.
Q_DECLARE_METATYPE(Days)

class TestInsights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void chains_data();
    void chains();
    void countsAndWeek();
    void moodTrends_data();
    void moodTrends();
    void moodChartKeepsTheLast30Days();
    void consecutiveAcrossDaylightSaving_data();
    void consecutiveAcrossDaylightSaving();

private:
    void setNow(const QDateTime& now)
    {
        // The locator is emptied first, so that a second call in a test does not meet the clock
        // registered by the first. Anything else registered goes with it.
        auto& locator = platform::ServiceLocator::instance();
        locator.reset();
        locator.registerSingleton<platform::Clock>(std::make_shared<platform::FixedClock>(now), "Clock");
    }
    // The day the offsets count from, except in the daylight-saving test, which counts from its
    // own `now`.
    const QDate today{2025, 6, 10};
};

void TestInsights::initTestCase()
{
    // Local times in the rows stand for Berlin time; in another zone the days with a clock change
    // would be ordinary ones and prove nothing.
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Berlin"));
    // moodTrends() compares mood names in English.
    LocalizationScope::load(LocaleId(QStringLiteral("en")));
}

void TestInsights::cleanup() { platform::ServiceLocator::instance().reset(); }

void TestInsights::chains_data()
{
    QTest::addColumn<Days>("days");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("longest");
    QTest::newRow("empty") << Days{} << 0 << 0;
    QTest::newRow("today, yesterday, day before, and 5 days ago")
        << Days{{0, {1}}, {-1, {2}}, {-2, {3}}, {-5, {4}}} << 3 << 3;
    // The current streak needs an entry today, so it is 0 here although the two days before form a
    // run of 2.
    QTest::newRow("yesterday and day before, not today") << Days{{-1, {1}}, {-2, {1}}} << 0 << 2;
    // An entry dated tomorrow joins the streak that includes today.
    QTest::newRow("today and tomorrow") << Days{{1, {1}}, {0, {1}}} << 2 << 2;
    // Two entries on one day count as one day of a chain.
    QTest::newRow("a single day") << Days{{-3, {1, 2}}} << 0 << 1;
    // Days 1, 2, 4, 5, 6 of a month: the last run is closed at the last day.
    QTest::newRow("runs 2 and 3") << Days{{-9, {1}}, {-8, {1}}, {-6, {1}}, {-5, {1}}, {-4, {1}}} << 0 << 3;
    // Sorted, the offsets are -5, -4 and -1, 0: two runs of 2, of which the second reaches today.
    QTest::newRow("index out of order") << Days{{-4, {1}}, {0, {1}}, {-5, {1}}, {-1, {1}}} << 2 << 2;
}

void TestInsights::chains()
{
    QFETCH(Days, days);
    QFETCH(int, current);
    QFETCH(int, longest);
    setNow(QDateTime(today, QTime(9, 0), Qt::LocalTime));
    const auto index = diaryOf(today, days);
    QCOMPARE(InsightsService::instance().getCurrentStreakLength(index), current);
    QCOMPARE(InsightsService::instance().getLongestNotesChain(index), longest);
}

void TestInsights::countsAndWeek()
{
    setNow(QDateTime(today, QTime(9, 0), Qt::LocalTime));
    const auto& insights = InsightsService::instance();
    // Six entries in all: 3 + 1 + 1 + 1. Mood 0 stands for none chosen, so the moods counted are
    // 5, 2, 3 and 4.
    const auto index = diaryOf(today, {{0, {5, 0, 2}}, {-2, {0}}, {-6, {3}}, {-7, {4}}});
    QCOMPARE(insights.getAllNotesCount(index), 6);
    QCOMPARE(insights.getAllMoodsCount(index), 4);

    const auto week = insights.prepareLastWeekChainInfo(index);
    QCOMPARE(int(week.size()), 7);
    QCOMPARE(week.front().first, DiaryDate::fromDate(today.addDays(-6)));
    QCOMPARE(week.back().first, DiaryDate::fromDate(today));
    QList<bool> has;
    for (const auto& [day, written] : week)
        has << written;
    // From six days ago to today. The entry two days ago counts though it has no mood, and the one
    // seven days ago falls outside.
    QCOMPARE(has, (QList<bool>{true, false, false, false, true, false, true}));

    const auto empty = insights.prepareLastWeekChainInfo(NotesByDate());
    QVERIFY(std::none_of(empty.begin(), empty.end(), [](const auto& d) { return d.second; }));
}

void TestInsights::moodTrends_data()
{
    QTest::addColumn<QList<int>>("moods");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QList<double>>("shares");
    QTest::newRow("equal shares keep mood order") << QList<int>{5, 5, 1, 1} << QList<int>{1, 5} << QList<double>{0.5, 0.5};
    // 0 and 9 are no known moods and are left out of the total as well: of the remaining four,
    // mood 4 has 3 / 4 and mood 2 has 1 / 4.
    QTest::newRow("largest first") << QList<int>{2, 4, 4, 4, 0, 9} << QList<int>{4, 2} << QList<double>{0.75, 0.25};
    QTest::newRow("no moods") << QList<int>{0, 0} << QList<int>{} << QList<double>{};
}

void TestInsights::moodTrends()
{
    QFETCH(QList<int>, moods);
    QFETCH(QList<int>, values);
    QFETCH(QList<double>, shares);
    setNow(QDateTime(today, QTime(9, 0), Qt::LocalTime));
    const auto slices = InsightsService::instance().prepareMoodsTrendsData(diaryOf(today, {{0, moods}}));
    QList<int> gotValues;
    QList<double> gotShares;
    // A slice carries a picture but no mood value, so the value is looked up by picture. A picture
    // that matches no mood adds nothing, and the lists then differ in length.
    for (const auto& slice : slices) {
        for (const auto& mood : NoteMoodData::moods())
            if (mood.picture == slice.picture)
                gotValues << mood.value;
        gotShares << slice.share;
    }
    QCOMPARE(gotValues, values);
    // The shares used are 0.25, 0.5 and 0.75, which a double holds exactly, so they can be
    // compared directly.
    QCOMPARE(gotShares, shares);
    if (!slices.isEmpty())
        QCOMPARE(slices.front().name(), values.front() == 1 ? QStringLiteral("Unhappy") : QStringLiteral("Good"));
}

void TestInsights::moodChartKeepsTheLast30Days()
{
    // Late in the evening, noon 29 days ago is nearly 29 and a half days back and must still be
    // inside: the window goes by calendar days.
    setNow(QDateTime(today, QTime(23, 30), Qt::LocalTime));
    // In index order: day 29 ago is inside, day 30 ago is outside, tomorrow is outside.
    const auto index = diaryOf(today, {{0, {5, 0, 2}}, {-30, {4}}, {-29, {1}}, {1, {3}}, {-3, {0}}});
    const auto chart = InsightsService::instance().prepareMoodsChartData(index);
    // Day 3 ago is within the window but has only an entry without a mood, so it gives no point.
    QCOMPARE(int(chart.size()), 2);
    QCOMPARE(chart[0].first, DiaryDate::fromDate(today));
    QCOMPARE(chart[0].second, 3.5); // (5 + 0 + 2) / 2
    // The points follow the order of the index, not the date: today was put in before day 29 ago.
    QCOMPARE(chart[1].first, DiaryDate::fromDate(today.addDays(-29)));
    QCOMPARE(chart[1].second, 1.0);
}

void TestInsights::consecutiveAcrossDaylightSaving_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<Days>("days");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("longest");
    // Saturday and Monday around the 23-hour Sunday, 30 March 2025: 47 hours apart, not consecutive.
    QTest::newRow("gap over the spring change") << QDateTime(QDate(2025, 3, 31), QTime(0, 30), Qt::LocalTime)
                                                << Days{{0, {1}}, {-2, {1}}} << 1 << 1;
    // The same gap of one missing day with no clock change near it, for comparison with the row
    // above.
    QTest::newRow("gap elsewhere") << QDateTime(QDate(2025, 6, 10), QTime(0, 30), Qt::LocalTime)
                                   << Days{{0, {1}}, {-2, {1}}} << 1 << 1;
    // Just after the 23-hour day, Sunday is still yesterday.
    QTest::newRow("Sunday then Monday 00:30") << QDateTime(QDate(2025, 3, 31), QTime(0, 30), Qt::LocalTime)
                                              << Days{{0, {1}}, {-1, {1}}, {-2, {1}}} << 3 << 3;
    // The 25-hour Sunday, 26 October 2025.
    QTest::newRow("Saturday then Sunday 23:30") << QDateTime(QDate(2025, 10, 26), QTime(23, 30), Qt::LocalTime)
                                                << Days{{0, {1}}, {-1, {1}}} << 2 << 2;
}

void TestInsights::consecutiveAcrossDaylightSaving()
{
    QFETCH(QDateTime, now);
    QFETCH(Days, days);
    QFETCH(int, current);
    QFETCH(int, longest);
    setNow(now);
    // Offsets are calendar days from the row's own date, so -1 is the day before even when that
    // day had 23 or 25 hours.
    const auto index = diaryOf(now.date(), days);
    QCOMPARE(InsightsService::instance().getCurrentStreakLength(index), current);
    QCOMPARE(InsightsService::instance().getLongestNotesChain(index), longest);
    // The week ends today and has seven distinct days.
    const auto week = InsightsService::instance().prepareLastWeekChainInfo(index);
    // Both ends are checked, because stepping back by 24 hours at a time could land on a wrong
    // date across a change.
    QCOMPARE(week.back().first, DiaryDate::fromDate(now.date()));
    QCOMPARE(week.front().first, DiaryDate::fromDate(now.date().addDays(-6)));
}

QTEST_MAIN(TestInsights)
#include "tst_insights.moc"
