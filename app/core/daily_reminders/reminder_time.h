#pragma once
#include <QDateTime>

namespace diary {

// The local moment a reminder set for `time` fires on `day`: that wall-clock time, or, on the
// night the clock skips it, the first minute after the skipped span. A time the clock shows
// twice is always its first pass, so a daily reminder fires once that night.
QDateTime reminderMoment(const QDate& day, const QTime& time);

} // namespace diary
