/*
 * Supplies the kit's light and dark palettes. The public constructor picks one of two factories,
 * each of which fills a default-made object with fixed colours around the caller's primary. A
 * colour added to one factory needs its counterpart in the other.
 */
#include "plinth_colors.h"

#include <cmath>

namespace plinth {

namespace {
QColor argb(quint32 value)
{
    // fromRgba keeps the top byte as alpha, which QColor's plain QRgb constructor ignores.
    return QColor::fromRgba(value);
}
} // namespace

QColor withOpacity(QColor color, double opacity)
{
    // Replaces the alpha instead of scaling it: 0.32 gives 81.6, rounded to 82. The opacity has to
    // lie between 0 and 1, as setAlpha takes 0 to 255.
    color.setAlpha(static_cast<int>(std::lround(opacity * 255.0)));
    return color;
}

PlinthColors::PlinthColors(bool isDark, QColor primary)
    : PlinthColors(isDark ? dark(primary) : light(primary))
{
}

PlinthColors PlinthColors::light(QColor primary)
{
    PlinthColors c;
    c.primary = primary;
    c.textPrimary = argb(0xFF222222);
    c.textSecondary = argb(0xFF555555);
    c.textTertiary = argb(0xFF888888);
    c.textDisabled = argb(0xFFBDBDBD);
    c.textOnPrimary = argb(0xFFFFFFFF);
    c.textDark = argb(0xFF222222);
    c.textNegative = argb(0xFFEC3F2D);
    c.backgroundFloor1 = argb(0xFFFFFFFF);
    // Equal to floor 1 here, while the dark palette gives the two floors different greys.
    c.backgroundFloor2 = argb(0xFFFFFFFF);
    c.backgroundNeutral = argb(0xFFFCFCFC);
    c.backgroundNegative = argb(0xFFEB4D3D);
    c.stroke = argb(0xFFECECEC);
    c.backgroundFloor3 = argb(0xFFF3F3F3);
    c.scrim = withOpacity(Qt::black, 0.32);
    c.backgroundInput = argb(0xFFF8F8F8);
    c.highlight = withOpacity(Qt::black, 0.06);
    // White here and black in the dark palette; the button style lowers it to 24 % before use.
    c.pressedOverlay = argb(0xFFFFFFFF);
    c.shadow = withOpacity(Qt::black, 0.12);
    c.accentPink = argb(0xFFE96193);
    return c;
}

PlinthColors PlinthColors::dark(QColor primary)
{
    PlinthColors c;
    c.primary = primary;
    c.textPrimary = argb(0xFFE2E2E2);
    c.textSecondary = argb(0xFFA3A3A3);
    c.textTertiary = argb(0xFF848484);
    c.textDisabled = argb(0xFF636363);
    c.textOnPrimary = argb(0xFFE2E2E2);
    c.textDark = argb(0xFF252525);
    c.textNegative = argb(0xFFFA6A5C);
    c.backgroundFloor1 = argb(0xFF2C2C2C);
    c.backgroundFloor2 = argb(0xFF252525);
    c.backgroundNeutral = argb(0xFF292929);
    c.backgroundNegative = argb(0xFFF37A6D);
    c.stroke = argb(0xFF353535);
    c.backgroundFloor3 = argb(0xFF313131);
    c.scrim = withOpacity(Qt::black, 0.60);
    c.backgroundInput = argb(0xFF2C2C2C);
    // White, so that a highlight lightens the dark background where the light palette darkens its
    // own.
    c.highlight = withOpacity(Qt::white, 0.06);
    c.pressedOverlay = argb(0xFF000000);
    c.shadow = withOpacity(Qt::black, 0.16);
    c.accentPink = argb(0xFFE96193);
    return c;
}

} // namespace plinth

#include "moc_plinth_colors.cpp"
