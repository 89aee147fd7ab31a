#pragma once
#include "corekit_export.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace corekit {

// A folder of resources: pictures ("<name>.png", ".svg", ".jpg", ".webp"), a colours table
// ("colors.json": name → hex text), font files, Designer forms and an optional "Info.plist".
// The main bundle is the program's own folder, whose info dictionary is MainBundle's.
class COREKIT_EXPORT Bundle {
public:
    explicit Bundle(QString path, bool isMain = false);

    static std::shared_ptr<Bundle> main();
    // The folder of the library (or program) whose code holds `address`; empty when unknown.
    static QString codeLocation(const void* address);

    const QString& path() const { return m_path; }
    bool isMain() const { return m_isMain; }

    // The file of that name and extension inside the bundle, when it exists.
    std::optional<QString> pathForResource(const QString& name, const QString& extension) const;
    std::optional<QImage> image(const QString& name) const;
    std::optional<QColor> color(const QString& name) const;
    QVariantMap infoDictionary() const;

    // Registers the font file "<name>.<extension>" of this bundle for the process. Throws
    // StringError: "Font file is not exist", "CGDataProvider failed" (unreadable), "CGFont init
    // failed" (not a font) or "Failed to load font: " and the reason (one already registered).
    void loadFont(const QString& name, const QString& extension) const;

    // The last name of "CFBundleIcons" / "CFBundlePrimaryIcon" / "CFBundleIconFiles", as an
    // image of the main bundle.
    std::optional<QImage> appIcon() const;
    // The running app's name: the display name, else the current descriptor's localized name,
    // else "CFBundleName"; always read from the main bundle.
    static QString appName();

private:
    QString m_path;
    bool m_isMain;
};

} // namespace corekit
