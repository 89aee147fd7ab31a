#pragma once
#include "platform_export.h"

#include <QDateTime>

namespace platform {

// The one way a local date-time is built from a calendar day and a wall-clock time. A time the
// clock skips on that day moves forward by the skipped span (02:30 on a night that jumps from
// 02:00 to 03:00 becomes 03:30), and a time the clock shows twice is its first pass. Qt builds
// neither reliably: the first comes out invalid, the second depends on the zone's history.
PLATFORM_EXPORT QDateTime localDateTime(const QDate& day, const QTime& time);

} // namespace platform
