#include "date_helper.h"

#include <time/local_time.h>

namespace diary {

namespace {

int monthIndex(const QDate& d) {
    return d.year() * 12 + (d.month() - 1);
}

} // namespace

QDateTime DateHelper::setTimeOfDay(const QDateTime& date, const QDateTime& time) {
    const QTime t = time.time();
    return platform::localDateTime(date.date(), QTime(t.hour(), t.minute()));
}

QDateTime DateHelper::addMonths(const QDateTime& date, int n) {
    const QDate d = date.date();
    // Modulo in 0..11 also for negative steps, so that the year moves down first.
    const int r = ((n % 12) + 12) % 12;
    int year = d.year() + (n - r) / 12;
    int month = d.month() + r;
    if (month > 12) {
        year += 1;
        month -= 12;
    }
    const int day = std::min(d.day(), daysInMonth(year, month));
    if (date.timeSpec() == Qt::UTC)
        return QDateTime(QDate(year, month, day), date.time(), Qt::UTC);
    return platform::localDateTime(QDate(year, month, day), date.time());
}

int DateHelper::daysInMonth(int year, int month) {
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return lengths[month - 1];
}

int DateHelper::getMonthDiff(const QDateTime& start, const QDateTime& target) {
    const bool backwards = target < start;
    const QDateTime& earlier = backwards ? target : start;
    const QDateTime& later = backwards ? start : target;
    // What stepping the earlier value a month at a time counts; computed directly so that two
    // values in different representations (the earlier instant in a later calendar month) end.
    const int count = monthIndex(later.date()) - monthIndex(earlier.date());
    return backwards ? -count : count;
}

QList<QList<QDateTime>> DateHelper::getMonthDays(const QDateTime& date, int weekStart) {
    const int k = (((date.date().dayOfWeek() - weekStart + 1) % 7) + 7) % 7;
    const QDateTime first = subDays(date, k);
    QList<QList<QDateTime>> weeks;
    weeks.reserve(6);
    for (int i = 0; i < 6; ++i) {
        const QDateTime rowStart = addDays(first, 7 * i);
        QList<QDateTime> week;
        week.reserve(7);
        for (int j = 0; j < 7; ++j)
            week << addDays(rowStart, j);
        weeks << week;
    }
    return weeks;
}

} // namespace diary
