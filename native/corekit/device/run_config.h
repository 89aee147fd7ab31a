#pragma once
#include "corekit_export.h"

#include <QString>
#include <optional>

namespace corekit {

enum class RunConfig { develop, production, qa };

// Device orientation as the motion sensors report it.
enum class DeviceOrientation {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeLeft = 3,
    landscapeRight = 4,
    faceUp = 5,
    faceDown = 6
};
enum class InterfaceOrientation {
    unknown = 0,
    portrait = 1,
    portraitUpsideDown = 2,
    landscapeLeft = 3,
    landscapeRight = 4
};

// Facts about the running application.
class COREKIT_EXPORT UIApplication {
public:
    // The build's run configuration. On the desktop it follows the host's flavour; production
    // until the host says otherwise (callers treat production as the store build).
    static RunConfig runConfig();
    static void setRunConfig(RunConfig config);
    // "dev" → develop, "qa" → qa, "production" → production; none for anything else.
    static std::optional<RunConfig> runConfigForFlavor(const QString& flavor);

    // The alternate icon: a picture of the main bundle shown as the window icon; none restores
    // the primary icon (the info dictionary's). Main thread.
    static std::optional<QString> alternateIconName();
    static void setAlternateIconName(const std::optional<QString>& name);

    // The primary screen's orientation, as a device orientation mapped to an interface one.
    static InterfaceOrientation currentInterfaceOrientation();
    // Upside down stays; landscape left and right swap; everything else is portrait.
    static InterfaceOrientation interfaceOrientationFor(DeviceOrientation orientation);
};

COREKIT_EXPORT QString toString(RunConfig config);

} // namespace corekit
