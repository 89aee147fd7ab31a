#pragma once
#include "diary_date.h"

#include <QDateTime>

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
};

} // namespace diary
