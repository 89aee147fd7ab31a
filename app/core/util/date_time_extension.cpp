#include "date_time_extension.h"

#include "date_helper.h"

#include <time/clock.h>
#include <time/local_time.h>

namespace diary {
namespace {
QDateTime localNow() {
    return platform::Clock::current()->now().toLocalTime();
}
} // namespace

bool DateTimeExtension::isToday(const QDateTime& value) {
    return DateHelper::isTheSameDay(value, localNow());
}

bool DateTimeExtension::isYesterday(const QDateTime& value) {
    // A calendar step, not 86,400 seconds: after a 23-hour day the latter lands two dates back.
    const QDateTime yesterday = platform::localDateTime(localNow().date().addDays(-1), QTime(0, 0));
    return DateHelper::isTheSameDay(value, yesterday);
}

} // namespace diary
