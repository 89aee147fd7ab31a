/*
 * Turns hexadecimal texts and integers into colours, and makes images filled or tinted with a
 * colour. A text is stripped by hexDigits(), widened from its short form by doubled(), checked for
 * length and read by scanHex(); an integer only needs a range check. Both routes end in
 * fromChannels(), with alpha taken from the top byte or from the caller.
 */
#include "graphics/ui_color.h"

#include "graphics/text_helpers.h"

#include <QPainter>
#include <QRegularExpression>
#include <cctype>

namespace corekit {

namespace {

// The text must start with an optional "#" and at least three hexadecimal digits.
std::optional<QString> hexDigits(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^#?[0-9a-fA-F]{3,6}"));
    // The pattern is anchored only at the start, so it matches at most once and an eight-digit
    // text passes too; the callers check the length.
    auto matches = pattern.globalMatch(text);
    int count = 0;
    while (matches.hasNext()) {
        matches.next();
        ++count;
    }
    if (count != 1)
        return std::nullopt;
    return QString(text).remove(QLatin1Char('#'));
}

// Reads the hexadecimal number the text starts with, as a scanner does: later characters are
// left unread; none when the text starts with no digit.
std::optional<quint64> scanHex(const QString& digits) {
    int length = 0;
    // Sixteen digits fill 64 bits, so the conversion cannot overflow. Characters outside ASCII
    // become 0, which keeps the argument of isxdigit in its valid range.
    while (length < digits.size() && length < 16 &&
           isxdigit(digits.at(length).unicode() < 128 ? digits.at(length).toLatin1() : 0))
        ++length;
    if (length == 0)
        return std::nullopt;
    return digits.left(length).toULongLong(nullptr, 16);
}

// Uses the low 24 bits and ignores the rest: 0xFF8000 gives 255, 128 and 0, each divided by 255.
QColor fromChannels(quint64 v, double alpha) {
    return QColor::fromRgbF(((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0, alpha);
}

// "F80" becomes "FF8800". An empty text gives an empty one, since repeating() returns none for an
// empty list.
QString doubled(const QString& digits) {
    QList<int> all;
    for (int i = 0; i < digits.size(); ++i)
        all << i;
    return repeating(digits, all, 2).value_or(QString());
}

} // namespace

QColor UIColor::fromHexString(const QString& text) {
    auto digits = hexDigits(text);
    if (!digits)
        return clearColor();
    QString hex = *digits;
    // Widening comes before the length test, so "8F80" becomes "88FF8800" and its first digit
    // supplies the alpha.
    if (hex.size() == 3 || hex.size() == 4)
        hex = doubled(hex);
    if (hex.size() != 6 && hex.size() != 8)
        return clearColor();
    auto v = scanHex(hex);
    if (!v)
        return clearColor();
    const double alpha = hex.size() == 8 ? ((*v >> 24) & 0xFF) / 255.0 : 1.0;
    return fromChannels(*v, alpha);
}

QColor UIColor::fromHexString(const QString& text, double alpha) {
    auto digits = hexDigits(text);
    if (!digits)
        return clearColor();
    QString hex = *digits;
    // Four digits are not widened here, because alpha comes from the caller; they fail the length
    // test below.
    if (hex.size() == 3)
        hex = doubled(hex);
    if (hex.size() != 6)
        return clearColor();
    auto v = scanHex(hex);
    if (!v)
        return clearColor();
    return fromChannels(*v, alpha);
}

QColor UIColor::fromHex(quint64 value) {
    if (value > 0xFFFFFFFFULL)
        return clearColor();
    return fromChannels(value, ((value >> 24) & 0xFF) / 255.0);
}

QColor UIColor::fromHex(quint64 value, double alpha) {
    // A value with bits above the low 24 is refused, not masked: 0x80FF0000 gives the clear
    // colour.
    if (value > 0xFFFFFFULL)
        return clearColor();
    return fromChannels(value, alpha);
}

std::optional<QImage> UIColor::solidColorImage(const QColor& color) {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    image.fill(color);
    return image;
}

std::optional<QImage> UIImage::imageTinted(const QImage& image, const QColor& color) {
    if (image.isNull())
        return std::nullopt;
    QImage tinted(image.size(), QImage::Format_ARGB32_Premultiplied);
    // Without the same ratio, an image with ratio 2 would be drawn at half size and cover only a
    // quarter of the pixels.
    tinted.setDevicePixelRatio(image.devicePixelRatio());
    tinted.fill(color);
    QPainter painter(&tinted);
    // Keeps the fill colour and multiplies it by the image's alpha, so the image's own colours are
    // dropped and a half-transparent pixel stays half transparent.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPointF(0, 0), image);
    painter.end();
    return tinted;
}

} // namespace corekit
