/*
 * Turns the entry index into the numbers of the insights tab: totals, day streaks, a week strip,
 * mood shares and daily mood averages. The calculations read the index they are given and store
 * nothing, so a caller repeats them after entries change. The streaks sort the days first because
 * they compare neighbours, while the counts walk the notes through a shared helper. A note mood of
 * 0 means no mood was set. The mood table is built once and kept between calls.
 */
#include "insights_service.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "repository/note_memory_storage.h"
#include "themes/theme_manager.h"

#include <algorithm>
#include <time/clock.h>

namespace diary {

namespace {

// The conversion to local time comes before the date is taken, so the day is the user's own: 23:30
// UTC is already the next day at UTC+1.
DiaryDate today()
{
    return DiaryDate::fromDateTime(platform::Clock::current()->now().toLocalTime());
}

// Returns a sorted copy, since the chain code needs neighbours in the list to be neighbours in
// time.
std::vector<DiaryDate> sortedDays(const NotesByDate& index)
{
    std::vector<DiaryDate> days(index.days().begin(), index.days().end());
    std::sort(days.begin(), days.end());
    return days;
}

// Length of the run that starts with the first day and follows the list while it is unbroken.
int firstChainLength(const std::vector<DiaryDate>& days)
{
    if (days.empty())
        return 0;
    // The first day counts as one and each unbroken step adds one. The step test ignores
    // direction, so the list may run forwards or backwards in time.
    int length = 1;
    for (size_t i = 1; i < days.size(); ++i) {
        if (!InsightsService::areConsecutive(days[i - 1], days[i]))
            break;
        ++length;
    }
    return length;
}

// A day for which the index gives no list is skipped.
template <typename F>
void forEachNote(const NotesByDate& index, F&& f)
{
    for (const auto& day : index.days())
        if (const auto* notes = index.find(day))
            for (const auto& note : *notes)
                f(note);
}

const gen::AppLocalizations& texts() { return *AppLocalizations::externalStrings(); }

} // namespace

const std::vector<NoteMoodData>& NoteMoodData::moods()
{
    static const std::vector<NoteMoodData> list = [] {
        const auto& c = ThemeManager::instance().theme().colors();
        // The name is a function, so its text is looked up when asked for, while the colour stays
        // as it was when the table was built.
        return std::vector<NoteMoodData>{
            {1, c.moodUnhappy, [] { return texts().moodUnhappy(); }, QStringLiteral("assets/moods/mood_1.svg")},
            {2, c.moodSad, [] { return texts().moodSad(); }, QStringLiteral("assets/moods/mood_2.svg")},
            {3, c.moodFine, [] { return texts().moodFine(); }, QStringLiteral("assets/moods/mood_3.svg")},
            {4, c.moodGood, [] { return texts().moodGood(); }, QStringLiteral("assets/moods/mood_4.svg")},
            {5, c.moodHappy, [] { return texts().moodHappy(); }, QStringLiteral("assets/moods/mood_5.svg")},
        };
    }();
    return list;
}

InsightsService& InsightsService::instance()
{
    static InsightsService service;
    return service;
}

bool InsightsService::areConsecutive(const DiaryDate& a, const DiaryDate& b)
{
    return std::abs(a.date().daysTo(b.date())) <= 1;
}

int InsightsService::getAllNotesCount(const NotesByDate& index) const
{
    int count = 0;
    forEachNote(index, [&](const Note&) { ++count; });
    return count;
}

int InsightsService::getAllMoodsCount(const NotesByDate& index) const
{
    int count = 0;
    forEachNote(index, [&](const Note& note) { count += note.mood() != 0 ? 1 : 0; });
    return count;
}

int InsightsService::getCurrentStreakLength(const NotesByDate& index) const
{
    const DiaryDate now = today();
    const auto days = sortedDays(index);
    // Besides giving the answer 0, this check guarantees that both halves below hold at least
    // today.
    if (std::find(days.begin(), days.end(), now) == days.end())
        return 0;
    std::vector<DiaryDate> backward, forward;
    for (const auto& day : days) {
        if (day <= now)
            backward.push_back(day);
        if (day >= now)
            forward.push_back(day);
    }
    std::reverse(backward.begin(), backward.end());
    // Today sits in both halves, so one is taken off. With entries on the 3rd to the 6th and today
    // the 5th, backward gives 3 and forward 2, so the streak is 4.
    return firstChainLength(backward) + firstChainLength(forward) - 1;
}

int InsightsService::getLongestNotesChain(const NotesByDate& index) const
{
    const auto days = sortedDays(index);
    const int n = int(days.size());
    // The loop needs two days or more, because the last day looks back at the one before it.
    if (n <= 1)
        return n;
    int run = 0;
    int best = 0;
    for (int i = 0; i < n; ++i) {
        const bool last = i == n - 1;
        const DiaryDate& other = last ? days[i - 1] : days[i + 1];
        if (areConsecutive(days[i], other)) {
            ++run;
            if (last)
                best = std::max(best, run);
        } else {
            // Until a break, run counts links to the next day, so the day that ends the chain is
            // added here. Days 1, 2, 5 give one link, then a break: 1 + 1 = 2. A chain that
            // reaches the end needs no addition, as the last day counts its link backwards.
            best = std::max(best, run + 1);
            run = 0;
        }
    }
    return best;
}

std::vector<std::pair<DiaryDate, bool>> InsightsService::prepareLastWeekChainInfo(const NotesByDate& index) const
{
    const QDate now = today().date();
    std::vector<std::pair<DiaryDate, bool>> week;
    for (int i = 6; i >= 0; --i) {
        const DiaryDate day = DiaryDate::fromDate(now.addDays(-i));
        week.emplace_back(day, index.contains(day));
    }
    return week;
}

QList<PieChartSection> InsightsService::prepareMoodsTrendsData(const NotesByDate& index) const
{
    const auto& moods = NoteMoodData::moods();
    // counts[i] belongs to moods[i]. A mood that matches no table value, such as 0, is left out of
    // the total too: moods 5, 5, 3, 0 give shares of 2/3 and 1/3.
    std::vector<int> counts(moods.size(), 0);
    forEachNote(index, [&](const Note& note) {
        for (size_t i = 0; i < moods.size(); ++i)
            if (moods[i].value == note.mood())
                ++counts[i];
    });
    int total = 0;
    for (int c : counts)
        total += c;
    QList<PieChartSection> slices;
    if (total == 0)
        return slices;
    for (size_t i = 0; i < moods.size(); ++i) {
        const double share = double(counts[i]) / total;
        if (share > 0)
            slices.append({share, moods[i].name, moods[i].picture, moods[i].color});
    }
    std::stable_sort(slices.begin(), slices.end(),
                     [](const PieChartSection& a, const PieChartSection& b) { return a.share > b.share; });
    return slices;
}

std::vector<std::pair<DiaryDate, double>> InsightsService::prepareMoodsChartData(const NotesByDate& index) const
{
    const QDate now = today().date();
    // Both bounds are exclusive. With today 31 March they are 1 March and 1 April, which leaves
    // the 30 days from 2 to 31 March.
    const QDate start = now.addDays(-30);
    const QDate end = now.addDays(1);
    std::vector<std::pair<DiaryDate, double>> chart;
    for (const auto& day : index.days()) {
        if (!(day.date() > start && day.date() < end))
            continue;
        const auto* notes = index.find(day);
        if (!notes)
            continue;
        int sum = 0;
        int withMood = 0;
        for (const auto& note : *notes) {
            sum += note.mood();
            withMood += note.mood() != 0 ? 1 : 0;
        }
        // Notes without a mood add 0 to the sum and are not counted in the divisor: 4, 0, 5 gives
        // 9 / 2 = 4.5.
        if (withMood > 0)
            chart.emplace_back(day, double(sum) / withMood);
    }
    return chart;
}

} // namespace diary
