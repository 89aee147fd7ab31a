#pragma once
#include <QColor>

namespace settingskit {

// The platform's default tints of switches, checkmarks and sliders.
struct SystemColors {
    static QColor green() { return QColor(0x34, 0xC7, 0x59); }
    static QColor blue() { return QColor(0x00, 0x7A, 0xFF); }
    static QColor grey() { return QColor(0x8E, 0x8E, 0x93); }
};

} // namespace settingskit
