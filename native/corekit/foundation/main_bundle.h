#pragma once
#include "corekit_export.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace corekit {

// The running app's information dictionary: an XML property list named "Info.plist" shipped
// beside the host program (version, build, display name, URL schemes, bundle identifier...).
// Read once, on first use; a test installs its own dictionary instead.
class COREKIT_EXPORT MainBundle {
public:
    static constexpr const char* kInfoFileName = "Info.plist";

    static QVariantMap infoDictionary();
    static QVariant infoValue(const QString& key);

    // "CFBundleIdentifier", "CFBundleShortVersionString", "CFBundleVersion" as texts; none when
    // missing or of another kind.
    static std::optional<QString> bundleIdentifier();
    static std::optional<QString> shortVersion();
    static std::optional<QString> buildVersion();
    // Every scheme of every entry of "CFBundleURLTypes" ("CFBundleURLSchemes"), in file order.
    static QStringList urlSchemes();

    // Where the real dictionary is read from: beside the program.
    static QString infoFilePath();
    // An info file as a dictionary; empty (with a console line) when missing or unreadable.
    static QVariantMap readInfoFile(const QString& path);

    // Test double: answer with `info` from now on (until reset).
    static void setInfoDictionary(const QVariantMap& info);
    // Forget any installed or loaded dictionary; the next read loads the file again.
    static void reset();
};

} // namespace corekit
