/*
 * Derives a ten-step swatch from a single colour by blending each channel towards white or pushing
 * it away, and turns stored integers into colours. The key and factor tables are paired by index,
 * which is also the index into shadeList.
 */
#include "color_materializer.h"

#include <algorithm>
#include <cmath>

namespace diary {

namespace {
constexpr int shadeKeys[10] = {50, 100, 200, 300, 400, 500, 600, 700, 800, 900};
// Factor 0 sits at key 500, so that shade keeps the red, green and blue of the source.
constexpr double shadeFactors[10] = {0.5, 0.4, 0.3, 0.2, 0.1, 0, -0.1, -0.2, -0.3, -0.4};

int tintChannel(int v, double factor)
{
    // For v = 100, factor 0.5 gives 177.5, rounded to 178, and -0.4 gives 38. For v = 50, -0.4
    // gives -32, which the clamp lifts to 0.
    return std::clamp(static_cast<int>(std::lround(v + (255 - v) * factor)), 0, 255);
}
} // namespace

QColor MaterialSwatch::shade(int key) const
{
    for (int i = 0; i < 10; ++i)
        if (shadeKeys[i] == key)
            return shadeList[i];
    return {};
}

QColor ColorMaterializer::tint(const QColor& color, double factor)
{
    // The result is opaque whatever the alpha of the source.
    return QColor(tintChannel(color.red(), factor), tintChannel(color.green(), factor),
                  tintChannel(color.blue(), factor), 255);
}

MaterialSwatch ColorMaterializer::toMaterialColor(const QColor& color)
{
    MaterialSwatch swatch;
    swatch.primary = color;
    for (int i = 0; i < 10; ++i)
        swatch.shadeList[i] = tint(color, shadeFactors[i]);
    return swatch;
}

QColor ColorFromValue::toUiColor(qint64 value)
{
    // The mask drops the upper half, so a sign-extended negative value still yields its own 32
    // bits.
    return QColor::fromRgba(static_cast<QRgb>(static_cast<quint64>(value) & 0xFFFFFFFFu));
}

} // namespace diary
