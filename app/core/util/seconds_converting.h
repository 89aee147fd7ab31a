#pragma once
#include <QDateTime>

namespace diary {

// Entry time keys are whole seconds since the epoch.
struct SecondsConverting {
    // Truncated toward zero, like the microsecond clock value divided by 1,000,000.
    static qint64 secondsSinceEpoch(const QDateTime& dateTime);
    static QDateTime utcFromSecondsSinceEpoch(qint64 seconds);
};

} // namespace diary
