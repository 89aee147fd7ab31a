/*
 * Holds one theme's colours as a plain value that C++ code compares as a whole and QML reads by
 * property name. The two-argument constructor fills the palette from the dark flag and the primary
 * colour. Each colour exists twice, as a public field and as a property bound to it, so a new one
 * needs both: without the property QML cannot see it.
 */
#pragma once
#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace plinth {

// The kit's palette for one theme: fixed light or dark values around the theme's primary colour.
class PlinthColors {
    // The properties carry no change signal, as a gadget cannot emit one; QML sees other colours
    // once the object that hands out the theme announces a new value.
    Q_GADGET
    QML_VALUE_TYPE(plinthColors)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor textTertiary MEMBER textTertiary CONSTANT)
    Q_PROPERTY(QColor textDisabled MEMBER textDisabled CONSTANT)
    Q_PROPERTY(QColor textOnPrimary MEMBER textOnPrimary CONSTANT)
    Q_PROPERTY(QColor textDark MEMBER textDark CONSTANT)
    Q_PROPERTY(QColor textNegative MEMBER textNegative CONSTANT)
    Q_PROPERTY(QColor backgroundFloor1 MEMBER backgroundFloor1 CONSTANT)
    Q_PROPERTY(QColor backgroundFloor2 MEMBER backgroundFloor2 CONSTANT)
    Q_PROPERTY(QColor backgroundNeutral MEMBER backgroundNeutral CONSTANT)
    Q_PROPERTY(QColor backgroundNegative MEMBER backgroundNegative CONSTANT)
    Q_PROPERTY(QColor stroke MEMBER stroke CONSTANT)
    Q_PROPERTY(QColor backgroundFloor3 MEMBER backgroundFloor3 CONSTANT)
    Q_PROPERTY(QColor scrim MEMBER scrim CONSTANT)
    Q_PROPERTY(QColor backgroundInput MEMBER backgroundInput CONSTANT)
    Q_PROPERTY(QColor highlight MEMBER highlight CONSTANT)
    Q_PROPERTY(QColor pressedOverlay MEMBER pressedOverlay CONSTANT)
    Q_PROPERTY(QColor shadow MEMBER shadow CONSTANT)
    Q_PROPERTY(QColor accentPink MEMBER accentPink CONSTANT)
public:
    // Leaves every colour an invalid QColor; PlinthTheme's own default constructor relies on this
    // one.
    PlinthColors() = default;
    // The dark palette when `isDark`, else the light one.
    PlinthColors(bool isDark, QColor primary);

    static PlinthColors light(QColor primary);
    static PlinthColors dark(QColor primary);

    QColor primary;
    QColor textPrimary;
    QColor textSecondary;
    QColor textTertiary;
    QColor textDisabled;
    QColor textOnPrimary;
    QColor textDark;
    QColor textNegative;
    QColor backgroundFloor1;
    QColor backgroundFloor2;
    QColor backgroundNeutral;
    QColor backgroundNegative;
    QColor stroke;
    QColor backgroundFloor3;
    QColor scrim;
    QColor backgroundInput;
    QColor highlight;
    QColor pressedOverlay;
    QColor shadow;
    QColor accentPink;

    // Compares all fields, so a colour added above joins the comparison by itself.
    bool operator==(const PlinthColors&) const = default;
};

// Pure black or white at a fraction of full opacity, the alpha rounded to the nearest step.
QColor withOpacity(QColor color, double opacity);

} // namespace plinth
