/*
 * Picks each table colour from a light and a dark set, decided anew on every call from the palette
 * passed in, so nothing needs refreshing when the theme changes except a repaint.
 */
#pragma once
#include "settingskit_views_export.h"

#include <QColor>
#include <QPalette>

namespace settingskit {

// The table's colours, light or dark after the widget's palette.
struct SETTINGSKITVIEWS_EXPORT SettingsAppearance {
    // Lightness runs from 0 to 255, so a window colour of #323232 (50) counts as dark and #F0F0F0
    // (240) as light.
    static bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightness() < 128; }
    // In the dark set this equals the plain background; only the light set tells the two apart.
    static QColor groupedBackground(const QPalette& p) { return isDark(p) ? QColor(0, 0, 0) : QColor(0xF2, 0xF2, 0xF7); }
    static QColor plainBackground(const QPalette& p) { return isDark(p) ? QColor(0, 0, 0) : QColor(0xFF, 0xFF, 0xFF); }
    static QColor groupedCell(const QPalette& p) { return isDark(p) ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xFF, 0xFF, 0xFF); }
    static QColor separator(const QPalette& p) { return isDark(p) ? QColor(0x38, 0x38, 0x3A) : QColor(0xC6, 0xC6, 0xC8); }
    static QColor label(const QPalette& p) { return isDark(p) ? QColor(0xFF, 0xFF, 0xFF) : QColor(0, 0, 0); }
    static QColor secondaryLabel(const QPalette& p) { return isDark(p) ? QColor(0x8D, 0x8D, 0x93) : QColor(0x8A, 0x8A, 0x8E); }
    static QColor highlight(const QPalette& p) { return isDark(p) ? QColor(0x3A, 0x3A, 0x3C) : QColor(0xD1, 0xD1, 0xD6); }
    static QColor switchOff(const QPalette& p) { return isDark(p) ? QColor(0x39, 0x39, 0x3D) : QColor(0xE9, 0xE9, 0xEA); }
};

} // namespace settingskit
