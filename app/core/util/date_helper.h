#pragma once
#include "diary_date.h"

#include <QDateTime>
#include <QList>

namespace diary {

class DateHelper {
public:
    // False when `a` is absent (invalid); otherwise whether the calendar dates are equal,
    // each value read in its own representation.
    static bool isTheSameDay(const QDateTime& a, const QDateTime& b);
    static bool isTheSameDay(const DiaryDate& a, const QDateTime& b) {
        return isTheSameDay(a.toDateTime(), b);
    }
    static bool isTheSameYear(const QDateTime& a, const QDateTime& b);

    // 12:00 UTC of the calendar date of `date`, plus n × 24 hours: noon keeps a
    // daylight-saving change from moving the result to another date.
    static QDateTime addDays(const QDateTime& date, int n);
    static QDateTime subDays(const QDateTime& date, int n) { return addDays(date, -n); }

    static DiaryDate getTodayDate();

    // Month arithmetic of the pickers and the calendar (date_helper_months.cpp).

    // A local date-time on the calendar day of `date` (read in its own representation, so
    // 12:00 UTC keeps its day) at the hour and minute of `time`.
    static QDateTime setTimeOfDay(const QDateTime& date, const QDateTime& time);
    // Moved by n calendar months; the day is clamped to the new month's length; the time of
    // day and the representation (UTC or local) stay.
    static QDateTime addMonths(const QDateTime& date, int n);
    static int daysInMonth(int year, int month);
    // Calendar months from the start's month to the target's month, negative backwards.
    static int getMonthDiff(const QDateTime& start, const QDateTime& target);
    // Six weeks of seven days (12:00 UTC each) from the last week start on or before `date`.
    // weekStart: 1 = Sunday, 2 = Monday.
    static QList<QList<QDateTime>> getMonthDays(const QDateTime& date, int weekStart);
};

} // namespace diary
