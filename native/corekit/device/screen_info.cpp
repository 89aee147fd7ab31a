/*
 * Takes a snapshot of the primary screen and the focused window, and classifies such snapshots by
 * screen size, scale and window split. The classifiers depend only on the metrics passed in, so
 * phone and tablet cases can be examined on a desktop by filling in the struct. The phone
 * predicates go through deviceScreen and compare raw enumeration values, which ties them to the
 * order of the side tables and of UIScreenDevice.
 */
#include "device/screen_info.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>

namespace corekit {

namespace {

// Positions matter: the first phone side is raw value 1 and the first pad side is 11, in
// enumeration order. Insert or reorder only together with UIScreenDevice and the raw numbers
// tested below.
constexpr std::array<int, 10> kPhoneSides{480, 568, 667, 736, 812, 844, 852, 896, 926, 932};
constexpr std::array<int, 7> kPadSides{1024, 1080, 1112, 1133, 1180, 1194, 1366};

int raw(const ScreenMetrics& m) {
    return static_cast<int>(UIScreen::deviceScreen(m));
}

} // namespace

std::optional<UIScreenDevice> screenDeviceFromRaw(int raw) {
    // The values 0 to 17 have no gaps, so a range check is enough before the cast.
    if (raw < 0 || raw > 17)
        return std::nullopt;
    return static_cast<UIScreenDevice>(raw);
}

std::optional<UIScreenScaled> screenScaledFromRaw(int raw) {
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return static_cast<UIScreenScaled>(raw);
}

std::optional<UIScreenPadSplit> screenPadSplitFromRaw(int raw) {
    if (raw < 0 || raw > 5)
        return std::nullopt;
    return static_cast<UIScreenPadSplit>(raw);
}

ScreenMetrics UIScreen::mainScreenMetrics() {
    // The idiom stays desktop, so deviceScreen gives screenUnknown for this snapshot. Without a
    // screen the default bounds are an invalid size of -1 by -1.
    ScreenMetrics m;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QScreen* screen = app ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return m;
    m.bounds = screen->geometry().size();
    m.scale = screen->devicePixelRatio();
    if (QWindow* key = QGuiApplication::focusWindow()) {
        m.keyWindowFrame = QRectF(key->geometry());
        m.keyWindowOrientation = UIApplication::interfaceOrientationFor(
            deviceOrientationOf(key->screen() ? key->screen() : screen));
    }
    return m;
}

DeviceOrientation UIScreen::deviceOrientationOf(const QScreen* screen) {
    if (!screen)
        return DeviceOrientation::unknown;
    Qt::ScreenOrientation orientation = screen->orientation();
    // PrimaryOrientation is a placeholder and not a direction, so it is replaced with the screen's
    // real primary orientation before the switch.
    if (orientation == Qt::PrimaryOrientation)
        orientation = screen->primaryOrientation();
    switch (orientation) {
    case Qt::PortraitOrientation:
        return DeviceOrientation::portrait;
    case Qt::InvertedPortraitOrientation:
        return DeviceOrientation::portraitUpsideDown;
    case Qt::LandscapeOrientation:
        return DeviceOrientation::landscapeLeft;
    case Qt::InvertedLandscapeOrientation:
        return DeviceOrientation::landscapeRight;
    default:
        break;
    }
    // A screen without a sensor is held the way its shape says.
    const QSize size = screen->geometry().size();
    return size.width() > size.height() ? DeviceOrientation::landscapeLeft : DeviceOrientation::portrait;
}

UIScreenDevice UIScreen::deviceScreen(const ScreenMetrics& m) {
    // Taking the longer side makes the result independent of rotation. A phone of 390 by 844 gives
    // 844, at index 5, so raw 1 + 5 = 6, phone844.
    const int longest = qRound(std::max(m.bounds.width(), m.bounds.height()));
    auto find = [longest](const auto& sides, int firstRaw) -> UIScreenDevice {
        auto it = std::find(sides.begin(), sides.end(), longest);
        if (it == sides.end())
            return UIScreenDevice::screenUnknown;
        return static_cast<UIScreenDevice>(firstRaw + static_cast<int>(it - sides.begin()));
    };
    switch (m.idiom) {
    case UserInterfaceIdiom::phone:
        return find(kPhoneSides, 1);
    case UserInterfaceIdiom::pad:
        return find(kPadSides, 11);
    case UserInterfaceIdiom::desktop:
        break;
    }
    return UIScreenDevice::screenUnknown;
}

UIScreenScaled UIScreen::deviceScreenScaled(const ScreenMetrics& m) {
    if (m.scale == 1)
        return UIScreenScaled::scale1x;
    if (m.scale == 2)
        return UIScreenScaled::scale2x;
    if (m.scale == 3)
        return UIScreenScaled::scale3x;
    return UIScreenScaled::scaleOther;
}

UIScreenPadSplit UIScreen::deviceScreenSplit(const ScreenMetrics& m) {
    // The width check also catches the invalid default size and protects the division.
    if (!m.keyWindowFrame || m.bounds.width() <= 0)
        return UIScreenPadSplit::splitNone;
    const double r = m.keyWindowFrame->width() / m.bounds.width();
    if (m.bounds.width() < m.bounds.height())
        return r < 0.5 ? UIScreenPadSplit::splitPortraitNarrow : UIScreenPadSplit::splitWide;
    // On bounds 1366 wide, a window of 375 gives 0.27, narrow; 678 gives 0.496, half; 981 gives
    // 0.72, wide. A full-width window is wide too, and square bounds give splitNone.
    if (m.bounds.width() > m.bounds.height()) {
        if (r < 0.4)
            return UIScreenPadSplit::splitLandscapeNarrow;
        if (r < 0.6)
            return UIScreenPadSplit::splitLandscapeHalf;
        return UIScreenPadSplit::splitWide;
    }
    return UIScreenPadSplit::splitNone;
}

bool UIScreen::deviceScreenPhone3Inch(const ScreenMetrics& m) {
    return raw(m) == 1;
}
bool UIScreen::deviceScreenOf320Width(const ScreenMetrics& m) {
    return raw(m) == 1 || raw(m) == 2;
}
bool UIScreen::deviceScreenPhone6And6Plus(const ScreenMetrics& m) {
    return raw(m) == 3 || raw(m) == 4;
}

bool UIScreen::deviceScreenPhoneXFamily(const ScreenMetrics& m) {
    const int r = raw(m);
    // The mask 0x360 has bits 5, 6, 8 and 9 set: sides 812, 844, 896 and 926. Raw 6 gives 0x40,
    // which is in the mask; raw 4 gives 0x10, which is not.
    return r < 10 && ((1 << r) & 0x360) != 0;
}

bool UIScreen::deviceScreenWithDynamicIsland(const ScreenMetrics& m) {
    return raw(m) == 7 || raw(m) == 10;
}

bool UIScreen::isScreenSplit(const ScreenMetrics& m) {
    // The position counts as well as the size, so a full-size window moved off the origin is
    // reported as split.
    return m.keyWindowFrame && *m.keyWindowFrame != QRectF(QPointF(0, 0), m.bounds);
}

QWindow* UIWindow::key() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? QGuiApplication::focusWindow() : nullptr;
}

InterfaceOrientation UIWindow::interfaceOrientation() {
    return interfaceOrientation(UIScreen::mainScreenMetrics());
}

} // namespace corekit
