#pragma once
#include <QColor>
#include <QList>
#include <array>

namespace diary {

// Ten shades of one colour (50, 100, 200 ... 900); its primary value is the colour itself.
struct MaterialSwatch {
    QColor primary;
    std::array<QColor, 10> shadeList;

    // `key` is 50, 100, 200 ... 900; anything else gives an invalid colour.
    QColor shade(int key) const;
    QList<QColor> shades() const { return {shadeList.begin(), shadeList.end()}; }
};

struct ColorMaterializer {
    static MaterialSwatch toMaterialColor(const QColor& color);
    // Each of red, green and blue moved towards white by `factor` (away from it when negative).
    static QColor tint(const QColor& color, double factor);
};

struct ColorFromValue {
    // The colour whose 32-bit ARGB value is the low 32 bits of `value`.
    static QColor toUiColor(qint64 value);
};

} // namespace diary
