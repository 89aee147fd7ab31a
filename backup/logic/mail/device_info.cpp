/*
 * Joins the device details into one bracketed line, where an empty detail still keeps its place.
 */
#include "device_info.h"

namespace backup {

QString DeviceInfo::toString() const {
    return QStringLiteral("PLEASE DON\u2019T REMOVE - [") + versionApp + u',' + buildNumber + QStringLiteral("][") +
           device + QStringLiteral("][") + model + QStringLiteral("][") + systemVersion + QStringLiteral("][") +
           dateTime + QStringLiteral("][") + locale + u']';
}

} // namespace backup
