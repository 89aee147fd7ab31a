/*
 * Holds two process-wide settings, the run configuration and the alternate icon name, and works
 * out the interface orientation. Both settings live in function-local statics, so they exist on
 * first use whatever the start-up order. The configuration is an atomic, while the icon name is a
 * string and needs a mutex. Orientation comes from UIScreen as a device orientation and is then
 * mapped here.
 */
#include "device/run_config.h"

#include "device/screen_info.h"
#include "foundation/bundle.h"

#include <QIcon>
#include <QPixmap>
#include <mutex>

#include <QGuiApplication>
#include <QScreen>
#include <atomic>

namespace corekit {

namespace {
std::atomic<RunConfig>& configSlot() {
    static std::atomic<RunConfig> config{RunConfig::production};
    return config;
}

} // namespace

namespace {
std::mutex& iconMutex() {
    static std::mutex mutex;
    return mutex;
}
std::optional<QString>& iconSlot() {
    static std::optional<QString> name;
    return name;
}
} // namespace

std::optional<QString> UIApplication::alternateIconName() {
    std::lock_guard lock(iconMutex());
    return iconSlot();
}

// The name is recorded first, so alternateIconName reports it even when no GUI application exists
// or no picture is found.
void UIApplication::setAlternateIconName(const std::optional<QString>& name) {
    {
        // The inner scope releases the lock before the picture is loaded, so readers don't wait
        // for that.
        std::lock_guard lock(iconMutex());
        iconSlot() = name;
    }
    // A QPixmap needs a running GUI application.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    auto bundle = Bundle::main();
    const std::optional<QImage> picture = name ? bundle->image(*name) : bundle->appIcon();
    // Without a picture the previous window icon stays.
    if (picture)
        QGuiApplication::setWindowIcon(QIcon(QPixmap::fromImage(*picture)));
}

RunConfig UIApplication::runConfig() {
    return configSlot().load();
}

void UIApplication::setRunConfig(RunConfig config) {
    configSlot().store(config);
}

std::optional<RunConfig> UIApplication::runConfigForFlavor(const QString& flavor) {
    if (flavor == QStringLiteral("dev"))
        return RunConfig::develop;
    if (flavor == QStringLiteral("qa"))
        return RunConfig::qa;
    if (flavor == QStringLiteral("production"))
        return RunConfig::production;
    return std::nullopt;
}

InterfaceOrientation UIApplication::currentInterfaceOrientation() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return interfaceOrientationFor(
        UIScreen::deviceOrientationOf(app ? QGuiApplication::primaryScreen() : nullptr));
}

InterfaceOrientation UIApplication::interfaceOrientationFor(DeviceOrientation orientation) {
    switch (orientation) {
    case DeviceOrientation::portraitUpsideDown:
        return InterfaceOrientation::portraitUpsideDown;
    case DeviceOrientation::landscapeLeft:
        return InterfaceOrientation::landscapeRight;
    case DeviceOrientation::landscapeRight:
        return InterfaceOrientation::landscapeLeft;
    default:
        return InterfaceOrientation::portrait;
    }
}

QString toString(RunConfig config) {
    switch (config) {
    case RunConfig::develop:
        return QStringLiteral("develop");
    case RunConfig::qa:
        return QStringLiteral("qa");
    case RunConfig::production:
        // Production shares the final return, which also covers values outside the enumeration.
        break;
    }
    return QStringLiteral("production");
}

} // namespace corekit
