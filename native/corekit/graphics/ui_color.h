#pragma once
#include "corekit_export.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

namespace corekit {

// Colours from the hexadecimal texts and integers the appearances are written in. Anything that
// does not parse gives the clear colour (red, green, blue and alpha all 0).
class COREKIT_EXPORT UIColor {
public:
    static QColor clearColor() { return QColor::fromRgbF(0, 0, 0, 0); }

    // "#RGB", "#ARGB", "#RRGGBB" or "#AARRGGBB" ("#" optional).
    static QColor fromHexString(const QString& text);
    // "#RGB" or "#RRGGBB" with the given alpha (0 to 1); other lengths are clear.
    static QColor fromHexString(const QString& text, double alpha);
    // 0xAARRGGBB: a value without alpha bits is fully transparent.
    static QColor fromHex(quint64 value);
    // 0xRRGGBB with the given alpha.
    static QColor fromHex(quint64 value, double alpha);

    // A 1 × 1 image filled with the colour.
    static std::optional<QImage> solidColorImage(const QColor& color);
};

class COREKIT_EXPORT UIImage {
public:
    // The colour where the image is opaque, transparent elsewhere; none for a null image.
    static std::optional<QImage> imageTinted(const QImage& image, const QColor& color);
};

} // namespace corekit
