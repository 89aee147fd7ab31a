#include "diary_date.h"

#include <algorithm>
#include <limits>
#include <time/local_time.h>

namespace diary {
namespace {

// Where stretches are used: instants that local time reads through the C library. Others
// are converted one by one.
constexpr qint64 stretchesFrom = 0;
constexpr qint64 stretchesTo = std::numeric_limits<qint32>::max();

int localOffset(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).offsetFromUtc();
}

QDate dateAt(qint64 seconds, int offset) {
    constexpr qint64 day = 86'400;
    constexpr qint64 epochJulianDay = 2'440'588; // 1970-01-01
    const qint64 local = seconds + offset;
    const qint64 days = local >= 0 ? local / day : -((-local + day - 1) / day);
    return QDate::fromJulianDay(epochJulianDay + days);
}

} // namespace

DiaryDate DiaryDate::fromDateTime(const QDateTime& dateTime) {
    return DiaryDate(dateTime.date());
}

DiaryDate DiaryDate::localTimeFromDateTimeKey(qint64 seconds) {
    return DiaryDate(QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::LocalTime).date());
}

LocalDays::LocalDays()
    : m_zone(QTimeZone::systemTimeZone()) {}

DiaryDate LocalDays::of(qint64 seconds) {
    if ((seconds >= m_from && seconds < m_to) || findStretch(seconds))
        return DiaryDate::fromDate(dateAt(seconds, m_offset));
    return DiaryDate::localTimeFromDateTimeKey(seconds);
}

bool LocalDays::findStretch(qint64 seconds) {
    if (seconds < stretchesFrom || seconds >= stretchesTo || !m_zone.isValid() ||
        (seconds >= m_oneByOneFrom && seconds < m_oneByOneTo))
        return false;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    qint64 from = stretchesFrom;
    qint64 to = stretchesTo;
    if (const auto previous = m_zone.previousTransition(at.addSecs(1)); previous.atUtc.isValid())
        from = std::max(from, previous.atUtc.toSecsSinceEpoch());
    if (const auto next = m_zone.nextTransition(at); next.atUtc.isValid())
        to = std::min(to, next.atUtc.toSecsSinceEpoch());
    // The zone's transitions give the stretch, the C library (which local time uses) the
    // offset; both ends must show that offset too, or the two disagree and nothing is kept.
    const int offset = localOffset(seconds);
    if (from > seconds || to <= seconds || localOffset(from) != offset || localOffset(to - 1) != offset) {
        m_oneByOneFrom = std::min(from, seconds);
        m_oneByOneTo = std::max(to, seconds + 1);
        return false;
    }
    m_from = from;
    m_to = to;
    m_offset = offset;
    return true;
}

QDateTime DiaryDate::toDateTime() const {
    return platform::localDateTime(m_date, QTime(0, 0));
}

QString DiaryDate::toString() const {
    return QStringLiteral("%1-%2-%3")
        .arg(m_date.year(), 4, 10, QLatin1Char('0'))
        .arg(m_date.month(), 2, 10, QLatin1Char('0'))
        .arg(m_date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace diary
