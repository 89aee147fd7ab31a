/*
 * Compares and steps dates by their calendar part, ignoring the time of day, and reads today from
 * the replaceable platform clock.
 */
#include "date_helper.h"

#include <time/clock.h>

namespace diary {

bool DateHelper::isTheSameDay(const QDateTime& a, const QDateTime& b) {
    if (!a.isValid())
        return false;
    return a.date() == b.date();
}

bool DateHelper::isTheSameYear(const QDateTime& a, const QDateTime& b) {
    return a.date().year() == b.date().year();
}

QDateTime DateHelper::addDays(const QDateTime& date, int n) {
    const QDateTime noon(date.date(), QTime(12, 0), Qt::UTC);
    // Widened before multiplying: in 32-bit int, 24,856 days of seconds would already overflow.
    return noon.addSecs(qint64(n) * 24 * 60 * 60);
}

DiaryDate DateHelper::getTodayDate() {
    return DiaryDate::fromDateTime(platform::Clock::current()->now().toLocalTime());
}

} // namespace diary
