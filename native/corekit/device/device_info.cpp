/*
 * Describes the running machine through QSysInfo, uname and the primary screen, and looks up Apple
 * device identifiers in built-in tables. One path turns an identifier into a marketing name. The
 * other turns it into a density class, then into pixels per inch, and finally divides that by a
 * screen scale. The name table and the density sets are independent, so a new model may need an
 * entry in both. Both are built on first use and stay unchanged afterwards, and both paths fall
 * back on the caller's generic model text for an identifier they don't list.
 */
#include "device/device_info.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QSysInfo>
#include <sys/utsname.h>

namespace corekit {

namespace {

using Row = std::pair<QString, QString>;

// Copies the literal rows into owning strings and keeps their order. The identifier comes first in
// a row and the name second. Names may repeat: iPhone9,1 and iPhone9,3 are both "iPhone 7", so a
// name can't be turned back into a single identifier.
std::vector<Row> buildNameTable() {
    // The rows are not sorted: iPad2,5 comes after iPad3,3, so a search has to scan them and can't
    // bisect. Keep each identifier in one row, because tableName stops at the first match and
    // would never reach a second one.
    const char* rows[][2] = {
        {"i386", "iPhone Simulator"},
        {"x86_64", "iPhone Simulator"},
        {"arm64", "iPhone Simulator"},
        {"iPhone1,1", "iPhone"},
        {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4"},
        {"iPhone3,2", "iPhone 4 GSM Rev A"},
        {"iPhone3,3", "iPhone 4 CDMA"},
        {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,1", "iPhone 5 (GSM)"},
        {"iPhone5,2", "iPhone 5 (GSM+CDMA)"},
        {"iPhone5,3", "iPhone 5C (GSM)"},
        {"iPhone5,4", "iPhone 5C (Global)"},
        {"iPhone6,1", "iPhone 5S (GSM)"},
        {"iPhone6,2", "iPhone 5S (Global)"},
        {"iPhone7,1", "iPhone 6 Plus"},
        {"iPhone7,2", "iPhone 6"},
        {"iPhone8,1", "iPhone 6s"},
        {"iPhone8,2", "iPhone 6s Plus"},
        {"iPhone8,4", "iPhone SE (GSM)"},
        {"iPhone9,1", "iPhone 7"},
        {"iPhone9,2", "iPhone 7 Plus"},
        {"iPhone9,3", "iPhone 7"},
        {"iPhone9,4", "iPhone 7 Plus"},
        {"iPhone10,1", "iPhone 8"},
        {"iPhone10,2", "iPhone 8 Plus"},
        {"iPhone10,3", "iPhone X Global"},
        {"iPhone10,4", "iPhone 8"},
        {"iPhone10,5", "iPhone 8 Plus"},
        {"iPhone10,6", "iPhone X GSM"},
        {"iPhone11,2", "iPhone XS"},
        {"iPhone11,4", "iPhone XS Max"},
        {"iPhone11,6", "iPhone XS Max Global"},
        {"iPhone11,8", "iPhone XR"},
        {"iPhone12,1", "iPhone 11"},
        {"iPhone12,3", "iPhone 11 Pro"},
        {"iPhone12,5", "iPhone 11 Pro Max"},
        {"iPhone12,8", "iPhone SE 2nd Gen"},
        {"iPhone13,1", "iPhone 12 Mini"},
        {"iPhone13,2", "iPhone 12"},
        {"iPhone13,3", "iPhone 12 Pro"},
        {"iPhone13,4", "iPhone 12 Pro Max"},
        {"iPhone14,2", "iPhone 13 Pro"},
        {"iPhone14,3", "iPhone 13 Pro Max"},
        {"iPhone14,4", "iPhone 13 Mini"},
        {"iPhone14,5", "iPhone 13"},
        {"iPhone14,6", "iPhone SE 3rd Gen"},
        {"iPhone14,7", "iPhone 14"},
        {"iPhone14,8", "iPhone 14 Plus"},
        {"iPhone15,2", "iPhone 14 Pro"},
        {"iPhone15,3", "iPhone 14 Pro Max"},
        {"iPod1,1", "1st Gen iPod"},
        {"iPod2,1", "2nd Gen iPod"},
        {"iPod3,1", "3rd Gen iPod"},
        {"iPod4,1", "4th Gen iPod"},
        {"iPod5,1", "5th Gen iPod"},
        {"iPod7,1", "6th Gen iPod"},
        {"iPod9,1", "7th Gen iPod"},
        {"iPad1,1", "iPad"},
        {"iPad1,2", "iPad 3G"},
        {"iPad2,1", "2nd Gen iPad"},
        {"iPad2,2", "2nd Gen iPad GSM"},
        {"iPad2,3", "2nd Gen iPad CDMA"},
        {"iPad2,4", "2nd Gen iPad New Revision"},
        {"iPad3,1", "3rd Gen iPad"},
        {"iPad3,2", "3rd Gen iPad CDMA"},
        {"iPad3,3", "3rd Gen iPad GSM"},
        {"iPad2,5", "iPad mini"},
        {"iPad2,6", "iPad mini GSM+LTE"},
        {"iPad2,7", "iPad mini CDMA+LTE"},
        {"iPad3,4", "4th Gen iPad"},
        {"iPad3,5", "4th Gen iPad GSM+LTE"},
        {"iPad3,6", "4th Gen iPad CDMA+LTE"},
        {"iPad4,1", "1st Gen iPad Air (WiFi)"},
        {"iPad4,2", "1st Gen iPad Air (GSM+CDMA)"},
        {"iPad4,3", "1st Gen iPad Air (China)"},
        {"iPad4,4", "2nd Gen iPad mini (WiFi)"},
        {"iPad4,5", "2nd Gen iPad mini (GSM+CDMA)"},
        {"iPad4,6", "2nd Gen iPad mini (China)"},
        {"iPad4,7", "3rd Gen iPad mini (WiFi)"},
        {"iPad4,8", "3rd Gen iPad mini (GSM+CDMA)"},
        {"iPad4,9", "3rd Gen iPad mini (China)"},
        {"iPad5,1", "4th Gen iPad mini (WiFi)"},
        {"iPad5,2", "4th Gen iPad mini (WiFi+Cellular)"},
        {"iPad5,3", "2nd Gen iPad Air (WiFi)"},
        {"iPad5,4", "2nd Gen iPad Air (WiFi+Cellular)"},
        {"iPad6,3", "iPad Pro 9.7 inch (WiFi)"},
        {"iPad6,4", "iPad Pro 9.7 inch (WiFi+Cellular)"},
        {"iPad6,7", "iPad Pro 12.9 inch (WiFi)"},
        {"iPad6,8", "iPad Pro 12.9 inch (WiFi+Cellular)"},
        {"iPad6,11", "iPad 5th Gen (WiFi)"},
        {"iPad6,12", "iPad 5th Gen (WiFi+Cellular)"},
        {"iPad7,1", "iPad Pro 12.9 inch 2nd Gen (WiFi)"},
        {"iPad7,2", "iPad Pro 12.9 inch 2nd Gen (WiFi+Cellular)"},
        {"iPad7,3", "iPad Pro 10.5 inch (WiFi)"},
        {"iPad7,4", "iPad Pro 10.5 inch (WiFi+Cellular)"},
        {"iPad7,5", "iPad 6th Gen (WiFi)"},
        {"iPad7,6", "iPad 6th Gen (WiFi+Cellular)"},
        {"iPad7,11", "iPad 7th Gen 10.2 inch (WiFi)"},
        {"iPad7,12", "iPad 7th Gen 10.2 inch (WiFi+Cellular)"},
        {"iPad8,1", "iPad Pro 11 inch 3rd Gen (WiFi)"},
        {"iPad8,2", "iPad Pro 11 inch 3rd Gen (1TB, WiFi)"},
        {"iPad8,3", "iPad Pro 11 inch 3rd Gen (WiFi+Cellular)"},
        {"iPad8,4", "iPad Pro 11 inch 3rd Gen (1TB, WiFi+Cellular)"},
        {"iPad8,5", "iPad Pro 12.9 inch 3rd Gen (WiFi)"},
        {"iPad8,6", "iPad Pro 12.9 inch 3rd Gen (1TB, WiFi)"},
        {"iPad8,7", "iPad Pro 12.9 inch 3rd Gen (WiFi+Cellular)"},
        {"iPad8,8", "iPad Pro 12.9 inch 3rd Gen (1TB, WiFi+Cellular)"},
        {"iPad8,9", "iPad Pro 11 inch 4th Gen (WiFi)"},
        {"iPad8,10", "iPad Pro 11 inch 4th Gen (WiFi+Cellular)"},
        {"iPad8,11", "iPad Pro 12.9 inch 4th Gen (WiFi)"},
        {"iPad8,12", "iPad Pro 12.9 inch 4th Gen (WiFi+Cellular)"},
        {"iPad11,1", "5th Gen iPad mini (WiFi)"},
        {"iPad11,2", "5th Gen iPad mini (WiFi+Cellular)"},
        {"iPad11,3", "3rd Gen iPad Air (WiFi)"},
        {"iPad11,4", "3rd Gen iPad Air (WiFi+Cellular)"},
        {"iPad11,6", "iPad 8th Gen (WiFi)"},
        {"iPad11,7", "iPad 8th Gen (WiFi+Cellular)"},
        {"iPad12,1", "iPad 9th Gen (WiFi)"},
        {"iPad12,2", "iPad 9th Gen (WiFi+Cellular)"},
        {"iPad14,1", "6th Gen iPad mini (WiFi)"},
        {"iPad14,2", "6th Gen iPad mini (WiFi+Cellular)"},
        {"iPad13,1", "4th Gen iPad Air (WiFi)"},
        {"iPad13,2", "4th Gen iPad Air (WiFi+Cellular)"},
        {"iPad13,4", "iPad Pro 11 inch 5th Gen"},
        {"iPad13,5", "iPad Pro 11 inch 5th Gen"},
        {"iPad13,6", "iPad Pro 11 inch 5th Gen"},
        {"iPad13,7", "iPad Pro 11 inch 5th Gen"},
        {"iPad13,8", "iPad Pro 12.9 inch 5th Gen"},
        {"iPad13,9", "iPad Pro 12.9 inch 5th Gen"},
        {"iPad13,10", "iPad Pro 12.9 inch 5th Gen"},
        {"iPad13,11", "iPad Pro 12.9 inch 5th Gen"},
        {"iPad13,16", "5th Gen iPad Air (WiFi)"},
        {"iPad13,17", "5th Gen iPad Air (WiFi+Cellular)"},
        {"iPad13,18", "iPad 10th Gen"},
        {"iPad13,19", "iPad 10th Gen"},
        {"iPad14,3", "iPad Pro 11 inch 4th Gen"},
        {"iPad14,4", "iPad Pro 11 inch 4th Gen"},
        {"iPad14,5", "iPad Pro 12.9 inch 6th Gen"},
        {"iPad14,6", "iPad Pro 12.9 inch 6th Gen"},
        {"Watch1,1", "Apple Watch 38mm case"},
        {"Watch1,2", "Apple Watch 42mm case"},
        {"Watch2,6", "Apple Watch Series 1 38mm case"},
        {"Watch2,7", "Apple Watch Series 1 42mm case"},
        {"Watch2,3", "Apple Watch Series 2 38mm case"},
        {"Watch2,4", "Apple Watch Series 2 42mm case"},
        {"Watch3,1", "Apple Watch Series 3 38mm case (GPS+Cellular)"},
        {"Watch3,2", "Apple Watch Series 3 42mm case (GPS+Cellular)"},
        {"Watch3,3", "Apple Watch Series 3 38mm case (GPS)"},
        {"Watch3,4", "Apple Watch Series 3 42mm case (GPS)"},
        {"Watch4,1", "Apple Watch Series 4 40mm case (GPS)"},
        {"Watch4,2", "Apple Watch Series 4 44mm case (GPS)"},
        {"Watch4,3", "Apple Watch Series 4 40mm case (GPS+Cellular)"},
        {"Watch4,4", "Apple Watch Series 4 44mm case (GPS+Cellular)"},
        {"Watch5,1", "Apple Watch Series 5 40mm case (GPS)"},
        {"Watch5,2", "Apple Watch Series 5 44mm case (GPS)"},
        {"Watch5,3", "Apple Watch Series 5 40mm case (GPS+Cellular)"},
        {"Watch5,4", "Apple Watch Series 5 44mm case (GPS+Cellular)"},
        {"Watch5,9", "Apple Watch SE 40mm case (GPS)"},
        {"Watch5,10", "Apple Watch SE 44mm case (GPS)"},
        {"Watch5,11", "Apple Watch SE 40mm case (GPS+Cellular)"},
        {"Watch5,12", "Apple Watch SE 44mm case (GPS+Cellular)"},
        {"Watch6,1", "Apple Watch Series 6 40mm case (GPS)"},
        {"Watch6,2", "Apple Watch Series 6 44mm case (GPS)"},
        {"Watch6,3", "Apple Watch Series 6 40mm case (GPS+Cellular)"},
        {"Watch6,4", "Apple Watch Series 6 44mm case (GPS+Cellular)"},
        {"Watch6,6", "Apple Watch Series 7 41mm case (GPS)"},
        {"Watch6,7", "Apple Watch Series 7 45mm case (GPS)"},
        {"Watch6,8", "Apple Watch Series 7 41mm case (GPS+Cellular)"},
        {"Watch6,9", "Apple Watch Series 7 45mm case (GPS+Cellular)"},
        {"Watch6,10", "Apple Watch SE 2nd Gen 40mm case (GPS)"},
        {"Watch6,11", "Apple Watch SE 2nd Gen 44mm case (GPS)"},
        {"Watch6,12", "Apple Watch SE 2nd Gen 40mm case (GPS+Cellular)"},
        {"Watch6,13", "Apple Watch SE 2nd Gen 44mm case (GPS+Cellular)"},
        {"Watch6,14", "Apple Watch Series 8 41mm case (GPS)"},
        {"Watch6,15", "Apple Watch Series 8 45mm case (GPS)"},
        {"Watch6,16", "Apple Watch Series 8 41mm case (GPS+Cellular)"},
        {"Watch6,17", "Apple Watch Series 8 45mm case (GPS+Cellular)"},
        {"Watch6,18", "Apple Watch Ultra"},
    };
    std::vector<Row> table;
    // The count comes from the array itself, so a new row needs no other edit, and the vector
    // fills without reallocating.
    table.reserve(std::size(rows));
    // QLatin1String turns each byte into one character, so keep the literals plain ASCII. An
    // accented letter saved as UTF-8 would come out as two wrong characters.
    for (const auto& row : rows)
        table.emplace_back(QLatin1String(row[0]), QLatin1String(row[1]));
    return table;
}

// Builds a hash set, so screenClass can test membership without scanning a list. A repeated name
// is stored once: "iPad5,3" is listed twice in one of the sets below, with no effect on the
// result.
QSet<QString> identifiers(std::initializer_list<const char*> names) {
    QSet<QString> set;
    for (const char* name : names)
        set.insert(QLatin1String(name));
    return set;
}

// Returns null in two cases: when there is no GUI application, and when the application currently
// has no screen. Callers must check the result before using it.
QScreen* primaryScreen() {
    // The cast gives null both before any application object exists and in a console program that
    // has only a QCoreApplication. Screens belong to the GUI application, so they are not asked
    // for in either case.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? QGuiApplication::primaryScreen() : nullptr;
}

} // namespace

QString UIDevice::getDeviceName() {
    return QSysInfo::prettyProductName();
}

// Gives the short product identifier, such as "debian", which suits comparisons better than the
// display text from getDeviceName. QSysInfo answers "unknown" when it can't tell.
QString UIDevice::systemName() {
    return QSysInfo::productType();
}

// Gives the version alone, such as "12", as text. It need not be numeric, since QSysInfo answers
// "unknown" here too when it can't tell, so check before parsing it.
QString UIDevice::systemVersion() {
    return QSysInfo::productVersion();
}

// Asks the kernel first and falls back on Qt's architecture name, so the result is not empty
// merely because the call failed. An "x86_64" result is also a key of the name table, where it
// stands for "iPhone Simulator", so passing it to deviceName gives that name and not the generic
// text.
QString UIDevice::machineIdentifier() {
    utsname info{};
    // uname returns 0 on success, and its fields are only meaningful then. The fallback may spell
    // the same processor differently: Qt says "arm64" where a Linux kernel says "aarch64".
    if (uname(&info) != 0)
        return QSysInfo::currentCpuArchitecture();
    return QString::fromLatin1(info.machine);
}

// Works from the live primary screen, unlike dpi, which relies only on its arguments and the
// density sets. The result can change between calls when the primary screen changes.
double UIDevice::dpiForCurrentDevice() {
    QScreen* screen = primaryScreen();
    // Checking the ratio keeps the division below from giving an infinite or negative result.
    // Callers should treat 0 as "not known" and not divide by it.
    if (!screen || screen->devicePixelRatio() <= 0)
        return 0;
    return screen->physicalDotsPerInch() / screen->devicePixelRatio();
}

// Returns a reference to the one shared table, so no copy is made and callers can keep the
// reference while the program runs.
const std::vector<std::pair<QString, QString>>& UIDevice::deviceNameTable() {
    // A local static is initialized once, on the first call, even if several threads arrive
    // together. The vector is const, so later reads need no lock.
    static const std::vector<Row> table = buildNameTable();
    return table;
}

// Scans the table from the top and returns a copy of the first matching name. The comparison is
// exact and case-sensitive: "iPhone12,1" gives "iPhone 11", while "iphone12,1" or an empty string
// gives no value. Use this instead of deviceName when the caller must tell an unlisted identifier
// from a listed one.
std::optional<QString> UIDevice::tableName(const QString& identifier) {
    for (const auto& [key, name] : deviceNameTable())
        if (key == identifier)
            return name;
    return std::nullopt;
}

// The generic text is passed through as it is, so an unlisted identifier with an empty generic
// model gives an empty name. For example, "iPhone99,1" with "iPhone" gives "iPhone".
QString UIDevice::deviceName(const QString& identifier, const QString& genericModel) {
    return tableName(identifier).value_or(genericModel);
}

// Looks the identifier up in fixed sets and consults the generic model only when none of them
// holds it. The name table plays no part, so an identifier can have a name there and still take
// the fallback here. "iPad13,18" is such a case: with the generic model "iPad" it ends up as
// ppi264.
DeviceScreenClass UIDevice::screenClass(const QString& id, const QString& genericModel) {
    // Each set is a local static, built on the first call and only read afterwards, so repeated
    // calls cost a few hash lookups.
    static const QSet<QString> ppi132 = identifiers({"iPad1,1", "iPad2,1", "iPad2,2", "iPad2,3", "iPad2,4"});
    static const QSet<QString> ppi163 =
        identifiers({"iPad2,5", "iPad2,6", "iPad2,7", "iPod1,1", "iPod2,1", "iPod3,1"});
    static const QSet<QString> ppi326Tablets = identifiers(
        {"iPad4,1",  "iPad4,2",  "iPad5,3",   "iPad5,4",   "iPad3,1",   "iPad3,2",  "iPad3,3",  "iPad3,4",
         "iPad3,5",  "iPad3,6",  "iPad6,7",   "iPad6,8",   "iPad5,3",   "iPad5,4",  "iPad6,11", "iPad6,12",
         "iPad7,1",  "iPad7,2",  "iPad7,3",   "iPad7,4",   "iPad7,5",   "iPad7,6",  "iPad7,11", "iPad7,12",
         "iPad8,1",  "iPad8,2",  "iPad8,3",   "iPad8,4",   "iPad8,5",   "iPad8,6",  "iPad8,7",  "iPad8,8",
         "iPad8,9",  "iPad8,10", "iPad8,11",  "iPad8,12",  "iPad11,3",  "iPad11,4", "iPad11,6", "iPad11,7",
         "iPad12,1", "iPad12,2", "iPad13,1",  "iPad13,2",  "iPad13,4",  "iPad13,5", "iPad13,6", "iPad13,7",
         "iPad13,8", "iPad13,9", "iPad13,10", "iPad13,11", "iPad13,16", "iPad13,17"});
    // The tablets in this set are the ones the name table calls iPad mini, next to phones and
    // iPods. It leads to the same class as the set above, so which of the two holds an entry makes
    // no difference to the result.
    static const QSet<QString> ppi326Others = identifiers(
        {"iPhone3,1",  "iPhone3,3",  "iPhone4,1",  "iPad4,4",    "iPad4,5",    "iPhone5,3", "iPhone5,4",
         "iPhone6,1",  "iPhone6,2",  "iPhone7,2",  "iPhone8,1",  "iPhone9,1",  "iPhone9,3", "iPhone10,1",
         "iPhone10,4", "iPhone11,8", "iPhone12,1", "iPhone12,8", "iPhone14,6", "iPad4,6",   "iPad4,7",
         "iPad4,8",    "iPhone5,1",  "iPhone5,2",  "iPad5,1",    "iPad5,2",    "iPod4,1",   "iPod5,1",
         "iPod7,1",    "iPod9,1",    "iPad11,1",   "iPad11,2",   "iPad14,1",   "iPad14,2"});
    static const QSet<QString> ppi401 =
        identifiers({"iPhone7,1", "iPhone8,2", "iPhone9,2", "iPhone9,4", "iPhone10,2", "iPhone10,5"});
    static const QSet<QString> ppi458 =
        identifiers({"iPhone10,3", "iPhone10,6", "iPhone11,2", "iPhone11,4", "iPhone11,6", "iPhone12,3",
                     "iPhone12,5", "iPhone13,4", "iPhone14,3", "iPhone14,8"});
    static const QSet<QString> ppi460 = identifiers(
        {"iPhone13,2", "iPhone13,3", "iPhone14,2", "iPhone14,5", "iPhone14,7", "iPhone15,2", "iPhone15,3"});
    static const QSet<QString> ppi476 = identifiers({"iPhone13,1", "iPhone14,4"});

    // No identifier is in the sets of two classes, so the order of these tests doesn't affect the
    // result. Keep it that way when adding models, or the earlier test will silently win.
    if (ppi132.contains(id))
        return DeviceScreenClass::ppi132;
    if (ppi163.contains(id))
        return DeviceScreenClass::ppi163;
    if (ppi326Tablets.contains(id) || ppi326Others.contains(id))
        return DeviceScreenClass::ppi326;
    if (ppi401.contains(id))
        return DeviceScreenClass::ppi401;
    if (ppi458.contains(id))
        return DeviceScreenClass::ppi458;
    if (ppi460.contains(id))
        return DeviceScreenClass::ppi460;
    if (ppi476.contains(id))
        return DeviceScreenClass::ppi476;
    // There is no set for ppi264, so this fallback is the only way to reach it. The text must be
    // exactly "iPad": "iPad mini" or an empty string gives ppi326.
    return genericModel == QStringLiteral("iPad") ? DeviceScreenClass::ppi264 : DeviceScreenClass::ppi326;
}

// Turns the class into the number that dpi divides.
int UIDevice::pixelsPerInch(DeviceScreenClass screenClass) {
    // With no default label, compilers can warn when a new class is added without a case here.
    switch (screenClass) {
    case DeviceScreenClass::ppi132:
        return 132;
    case DeviceScreenClass::ppi163:
        return 163;
    case DeviceScreenClass::ppi264:
        return 264;
    case DeviceScreenClass::ppi326:
        return 326;
    case DeviceScreenClass::ppi401:
        return 401;
    case DeviceScreenClass::ppi458:
        return 458;
    case DeviceScreenClass::ppi460:
        return 460;
    case DeviceScreenClass::ppi476:
        return 476;
    }
    // Reached only by a value outside the enumeration, such as one cast from an integer. It gives
    // the same density as the class that screenClass falls back on for non-tablets.
    return 326;
}

// The scale is a double, so the division keeps its fraction: "iPhone12,3" is in the 458 set, and
// at scale 3 gives 458 / 3, about 152.67. The unlisted "iPad13,18" with generic model "iPad" at
// scale 2 gives 264 / 2 = 132. The scale must not be zero.
double UIDevice::dpi(const QString& identifier, const QString& genericModel, double scale) {
    return pixelsPerInch(screenClass(identifier, genericModel)) / scale;
}

} // namespace corekit
