/*
 * Sorts a photo count into a text range for analytics and turns the related enum values into fixed
 * strings. getImageRange walks the ascending bounds of the chosen pattern and takes the first
 * bucket whose upper bound is not below the count. No state is kept between calls.
 */
#include "analytics_helper.h"

namespace diary {

QList<int> AnalyticsImageRangePattern::bounds(AnalyticsImageRangePatternType pattern) {
    switch (pattern) {
    case AnalyticsImageRangePatternType::mainScreen:
        // The leading -1 makes the first bucket start at 0, because a lower bound is printed plus
        // one.
        return {-1, 4, 10, 30, 60, 100};
    case AnalyticsImageRangePatternType::noteScreen:
        return {-1, 0, 1, 3, 6, 9, 12, 15};
    }
    return {};
}

QString AnalyticsImageRangePattern::toString(AnalyticsImageRangePatternType pattern) {
    return pattern == AnalyticsImageRangePatternType::mainScreen
               ? QStringLiteral("AnalyticsImageRangePatternType.mainScreen")
               : QStringLiteral("AnalyticsImageRangePatternType.noteScreen");
}

QString analyticsClickTypeText(AnalyticsClickType type) {
    return type == AnalyticsClickType::doneButton ? QStringLiteral("done_button") : QStringLiteral("other");
}

QString toString(AnalyticsClickType type) {
    return type == AnalyticsClickType::doneButton ? QStringLiteral("AnalyticsClickType.doneButton")
                                                  : QStringLiteral("AnalyticsClickType.other");
}

QString AnalyticsHelper::getImageRange(int count, AnalyticsImageRangePatternType pattern) const {
    const QList<int> b = AnalyticsImageRangePattern::bounds(pattern);
    // For mainScreen a count of 12 passes 4 and 10, stops at 30 and gives "11-30".
    for (int i = 0; i + 1 < b.size(); ++i) {
        if (count <= b[i + 1])
            return QString::number(b[i] + 1) + u'-' + QString::number(b[i + 1]);
    }
    // Reached only above the last bound: for mainScreen 100 is still "61-100", and 101 gives
    // "100+".
    return QString::number(b.last()) + u'+';
}

} // namespace diary
