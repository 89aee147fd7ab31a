/*
 * Converts between date-times and whole epoch seconds; 1,999 ms becomes 1, and converting back
 * yields 1,000 ms.
 */
#include "seconds_converting.h"

namespace diary {

qint64 SecondsConverting::secondsSinceEpoch(const QDateTime& dateTime) {
    return dateTime.toMSecsSinceEpoch() / 1000;
}

QDateTime SecondsConverting::utcFromSecondsSinceEpoch(qint64 seconds) {
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC);
}

} // namespace diary
