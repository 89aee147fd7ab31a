#include "reminder_time.h"

#include <optional>

namespace diary {
namespace {

// The first instant whose local wall clock reads `wall` (given as a UTC value), none when the
// clock skips it. Qt's own reading of an ambiguous local time depends on earlier calls.
std::optional<qint64> firstInstantAt(const QDateTime& wall) {
    constexpr qint64 dayMs = 24 * 60 * 60 * 1000;
    const qint64 asUtc = wall.toMSecsSinceEpoch();
    std::optional<qint64> first;
    // Every offset in force around that wall time is the one before or after a change.
    for (const qint64 probe : {asUtc - dayMs, asUtc, asUtc + dayMs}) {
        const int offset = QDateTime::fromMSecsSinceEpoch(probe, Qt::LocalTime).offsetFromUtc();
        const qint64 instant = asUtc - qint64(offset) * 1000;
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(instant, Qt::LocalTime);
        if (local.date() == wall.date() && local.time() == wall.time() && (!first || instant < *first))
            first = instant;
    }
    return first;
}

} // namespace

QDateTime reminderMoment(const QDate& day, const QTime& time) {
    if (!day.isValid() || !time.isValid())
        return QDateTime(day, time, Qt::LocalTime);
    QDateTime wall(day, time, Qt::UTC);
    // Walk the wall clock a minute at a time out of a skipped span; none lasts a day.
    for (int minute = 0; minute <= 24 * 60; ++minute) {
        if (const auto instant = firstInstantAt(wall))
            return QDateTime::fromMSecsSinceEpoch(*instant, Qt::LocalTime);
        wall = QDateTime(wall.date(), QTime(wall.time().hour(), wall.time().minute()), Qt::UTC).addSecs(60);
    }
    return QDateTime(day, time, Qt::LocalTime);
}

} // namespace diary
