#pragma once
#include <QString>

namespace backup {

// The device details at the top of a problem report.
struct DeviceInfo {
    QString model;
    QString device;
    QString systemVersion;
    QString versionApp;
    QString buildNumber;
    QString locale;
    QString dateTime;

    // "PLEASE DON’T REMOVE - [version,build][device][model][system][date time][locale]".
    QString toString() const;
    bool operator==(const DeviceInfo&) const = default;
};

} // namespace backup
