#pragma once
#include "corekit_export.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace corekit {

// Pixel-density classes of the phone and tablet models.
enum class DeviceScreenClass { ppi132, ppi163, ppi264, ppi326, ppi401, ppi458, ppi460, ppi476 };

// Facts about the device. On the desktop the name and the system describe the real machine;
// the phone tables are offered as pure functions of a machine identifier.
class COREKIT_EXPORT UIDevice {
public:
    // The operating system's product name and version, such as "Debian GNU/Linux 12 (bookworm)".
    static QString getDeviceName();
    static QString systemName();
    static QString systemVersion();
    // The kernel's machine field, such as "x86_64".
    static QString machineIdentifier();
    // A desktop has no haptic engine.
    static bool hasHapticControl() { return false; }
    // Points per inch of the primary screen; 0 without one.
    static double dpiForCurrentDevice();

    // The table's marketing name of a machine identifier, else the generic model text.
    static QString deviceName(const QString& identifier, const QString& genericModel);
    static std::optional<QString> tableName(const QString& identifier);
    // Every (identifier, name) pair of the table, in table order.
    static const std::vector<std::pair<QString, QString>>& deviceNameTable();

    static DeviceScreenClass screenClass(const QString& identifier, const QString& genericModel);
    static int pixelsPerInch(DeviceScreenClass screenClass);
    // Pixels per inch of the identifier's class divided by the screen scale.
    static double dpi(const QString& identifier, const QString& genericModel, double scale);
};

} // namespace corekit
