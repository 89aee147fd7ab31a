#pragma once
#include "corekit_export.h"
#include "device/run_config.h"

#include <QRectF>
#include <QSizeF>
#include <optional>

class QScreen;
class QWindow;

namespace corekit {

enum class UIScreenDevice {
    screenUnknown = 0,
    phone480 = 1,
    phone568,
    phone667,
    phone736,
    phone812,
    phone844,
    phone852,
    phone896,
    phone926,
    phone932,
    pad1024 = 11,
    pad1080,
    pad1112,
    pad1133,
    pad1180,
    pad1194,
    pad1366,
};
enum class UIScreenScaled { scale1x = 0, scale2x, scale3x, scaleOther };
enum class UIScreenPadSplit {
    splitNone = 0,
    splitPortraitNarrow,
    splitWide,
    splitLandscapeNarrow,
    splitLandscapeHalf,
    splitReserved
};

// Construction from raw values: none outside the enumeration's range.
COREKIT_EXPORT std::optional<UIScreenDevice> screenDeviceFromRaw(int raw);
COREKIT_EXPORT std::optional<UIScreenScaled> screenScaledFromRaw(int raw);
COREKIT_EXPORT std::optional<UIScreenPadSplit> screenPadSplitFromRaw(int raw);

enum class UserInterfaceIdiom { phone, pad, desktop };

// What the screen classification reads: the main screen's bounds in points and scale, the
// device idiom, and the key window's frame when there is a key window.
struct ScreenMetrics {
    UserInterfaceIdiom idiom = UserInterfaceIdiom::desktop;
    QSizeF bounds;
    double scale = 1;
    std::optional<QRectF> keyWindowFrame;
    InterfaceOrientation keyWindowOrientation = InterfaceOrientation::unknown;
};

// Classification of the main screen. The pure forms take the metrics; the others read the
// desktop (a desktop idiom matches no phone or tablet class).
class COREKIT_EXPORT UIScreen {
public:
    static ScreenMetrics mainScreenMetrics();
    // How a screen is held, as a device orientation; unknown for no screen.
    static DeviceOrientation deviceOrientationOf(const QScreen* screen);

    static UIScreenDevice deviceScreen(const ScreenMetrics& m);
    static UIScreenScaled deviceScreenScaled(const ScreenMetrics& m);
    static UIScreenPadSplit deviceScreenSplit(const ScreenMetrics& m);
    static bool isRetinaDisplay(const ScreenMetrics& m) { return m.scale > 1; }
    static bool deviceScreenPhone3Inch(const ScreenMetrics& m);
    static bool deviceScreenOf320Width(const ScreenMetrics& m);
    static bool deviceScreenPhone6And6Plus(const ScreenMetrics& m);
    static bool deviceScreenPhoneXFamily(const ScreenMetrics& m);
    static bool deviceScreenWithDynamicIsland(const ScreenMetrics& m);
    static bool isScreenSplit(const ScreenMetrics& m);

    static UIScreenDevice deviceScreen() { return deviceScreen(mainScreenMetrics()); }
    static UIScreenScaled deviceScreenScaled() { return deviceScreenScaled(mainScreenMetrics()); }
    static UIScreenPadSplit deviceScreenSplit() { return deviceScreenSplit(mainScreenMetrics()); }
    static bool isRetinaDisplay() { return isRetinaDisplay(mainScreenMetrics()); }
    static bool isScreenSplit() { return isScreenSplit(mainScreenMetrics()); }
};

class COREKIT_EXPORT UIWindow {
public:
    // The window that has the keyboard focus; none when no window of the app has it.
    static QWindow* key();
    // The key window's orientation; unknown without a key window.
    static InterfaceOrientation interfaceOrientation();
    static InterfaceOrientation interfaceOrientation(const ScreenMetrics& m) {
        return m.keyWindowOrientation;
    }
};

} // namespace corekit
