/*
 * Converts between calendar dates, local date-times, epoch seconds and text.
 */
#include "diary_date.h"

namespace diary {

DiaryDate DiaryDate::fromDateTime(const QDateTime& dateTime) {
    return DiaryDate(dateTime.date());
}

DiaryDate DiaryDate::localTimeFromDateTimeKey(qint64 seconds) {
    return DiaryDate(QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime).date());
}

QDateTime DiaryDate::toDateTime() const {
    // The day's first valid moment, which is later than 00:00 where a clock change skips midnight.
    return m_date.startOfDay(Qt::LocalTime);
}

QString DiaryDate::toString() const {
    // Zero padding makes 7 March 2024 read "2024-03-07".
    return QStringLiteral("%1-%2-%3")
        .arg(m_date.year(), 4, 10, QLatin1Char('0'))
        .arg(m_date.month(), 2, 10, QLatin1Char('0'))
        .arg(m_date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace diary
