#pragma once
#include <QList>
#include <QString>

namespace diary {

// Which bucket list a photo count is sorted into.
enum class AnalyticsImageRangePatternType { mainScreen, noteScreen };

struct AnalyticsImageRangePattern {
    // Bucket bounds; each bucket runs from one bound + 1 to the next.
    static QList<int> bounds(AnalyticsImageRangePatternType pattern);
    // "AnalyticsImageRangePatternType.mainScreen"
    static QString toString(AnalyticsImageRangePatternType pattern);
};

// How the backgrounds sheet was closed.
enum class AnalyticsClickType { doneButton, other };

// The text sent as the "type" parameter: "done_button" or "other".
QString analyticsClickTypeText(AnalyticsClickType type);
// "AnalyticsClickType.doneButton"
QString toString(AnalyticsClickType type);

class AnalyticsHelper {
public:
    // "0-4", "13-15", "100+": the bucket that `count` falls into.
    QString getImageRange(int count, AnalyticsImageRangePatternType pattern) const;
};

} // namespace diary
