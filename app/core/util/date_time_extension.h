#pragma once
#include <QDateTime>

namespace diary {

// "Today" and "yesterday" are local calendar dates of the device; now comes from the
// clock registered in the service locator (the system time when none is).
struct DateTimeExtension {
    static bool isToday(const QDateTime& value);
    // The previous local calendar date, also after a 23- or 25-hour day.
    static bool isYesterday(const QDateTime& value);
};

} // namespace diary
