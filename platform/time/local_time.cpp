#include "local_time.h"

#include <optional>

namespace platform {

QDateTime localDateTime(const QDate& day, const QTime& time) {
    if (!day.isValid() || !time.isValid())
        return {};
    constexpr qint64 dayMs = 24 * 60 * 60 * 1000;
    // The wall-clock reading counted as if it were UTC; subtracting an offset gives an instant.
    const qint64 wall = QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch();
    std::optional<qint64> exact;
    std::optional<qint64> later;
    qint64 laterReading = 0;
    // The offsets in force around that reading: before and after any change near it (changes
    // lie months apart).
    for (const qint64 probe : {wall - dayMs, wall, wall + dayMs}) {
        const int offset = QDateTime::fromMSecsSinceEpoch(probe, Qt::LocalTime).offsetFromUtc();
        const qint64 instant = wall - qint64(offset) * 1000;
        const qint64 reading =
            instant + qint64(QDateTime::fromMSecsSinceEpoch(instant, Qt::LocalTime).offsetFromUtc()) * 1000;
        if (reading == wall) {
            if (!exact || instant < *exact)
                exact = instant;
        } else if (reading > wall && (!later || reading < laterReading)) {
            // Skipped: the instant read with the offset before the change lands past the gap.
            later = instant;
            laterReading = reading;
        }
    }
    if (const auto instant = exact ? exact : later)
        return QDateTime::fromMSecsSinceEpoch(*instant, Qt::LocalTime);
    return QDateTime(day, time, Qt::LocalTime);
}

} // namespace platform
