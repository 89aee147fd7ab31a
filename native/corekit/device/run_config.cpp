#include "device/run_config.h"

#include <QGuiApplication>
#include <QScreen>
#include <atomic>

namespace corekit {

namespace {
std::atomic<RunConfig>& configSlot()
{
    static std::atomic<RunConfig> config{RunConfig::production};
    return config;
}

DeviceOrientation deviceOrientationOfPrimaryScreen()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return DeviceOrientation::unknown;
    switch (screen->orientation()) {
    case Qt::PortraitOrientation:
        return DeviceOrientation::portrait;
    case Qt::InvertedPortraitOrientation:
        return DeviceOrientation::portraitUpsideDown;
    case Qt::LandscapeOrientation:
        return DeviceOrientation::landscapeLeft;
    case Qt::InvertedLandscapeOrientation:
        return DeviceOrientation::landscapeRight;
    default:
        return DeviceOrientation::unknown;
    }
}
} // namespace

RunConfig UIApplication::runConfig() { return configSlot().load(); }

void UIApplication::setRunConfig(RunConfig config) { configSlot().store(config); }

std::optional<RunConfig> UIApplication::runConfigForFlavor(const QString& flavor)
{
    if (flavor == QStringLiteral("dev"))
        return RunConfig::develop;
    if (flavor == QStringLiteral("qa"))
        return RunConfig::qa;
    if (flavor == QStringLiteral("production"))
        return RunConfig::production;
    return std::nullopt;
}

InterfaceOrientation UIApplication::currentInterfaceOrientation()
{
    return interfaceOrientationFor(deviceOrientationOfPrimaryScreen());
}

InterfaceOrientation UIApplication::interfaceOrientationFor(DeviceOrientation orientation)
{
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

QString toString(RunConfig config)
{
    switch (config) {
    case RunConfig::develop:
        return QStringLiteral("develop");
    case RunConfig::qa:
        return QStringLiteral("qa");
    case RunConfig::production:
        break;
    }
    return QStringLiteral("production");
}

} // namespace corekit
