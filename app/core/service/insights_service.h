#pragma once
#include "util/diary_date.h"

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace diary {

class NotesByDate;

// One of the five moods the statistics are built on.
struct NoteMoodData {
    int value;
    QColor color;
    std::function<QString()> name; // localized
    QString picture;

    // In value order, built once from the theme current at first use.
    static const std::vector<NoteMoodData>& moods();
};

// One slice of the mood trends.
struct PieChartSection {
    double share;
    std::function<QString()> name;
    QString picture;
    QColor color;
};

// The insights tab's numbers, computed afresh from the entry index. "Today" comes from the
// clock in the service locator.
class InsightsService {
public:
    static InsightsService& instance();

    int getAllNotesCount(const NotesByDate& index) const;
    int getAllMoodsCount(const NotesByDate& index) const;
    // The run of consecutive days through today; 0 without an entry today.
    int getCurrentStreakLength(const NotesByDate& index) const;
    int getLongestNotesChain(const NotesByDate& index) const;
    // Seven days, oldest first, ending today, each with whether it has entries.
    std::vector<std::pair<DiaryDate, bool>> prepareLastWeekChainInfo(const NotesByDate& index) const;
    // Largest share first; equal shares keep mood order.
    QList<PieChartSection> prepareMoodsTrendsData(const NotesByDate& index) const;
    // The average mood of each day of the last 30 (today included) with a mood, in index order.
    std::vector<std::pair<DiaryDate, double>> prepareMoodsChartData(const NotesByDate& index) const;

    // Consecutive or the same: at most one calendar day apart, either way. Calendar days, not
    // 24-hour steps: a day of 23 or 25 hours is still one day.
    static bool areConsecutive(const DiaryDate& a, const DiaryDate& b);
};

} // namespace diary
