#pragma once
#include <QQuickImageProvider>

namespace diary {

// Draws the app's SVG pictures for QML at the requested size, optionally painted over in one
// colour (every drawn pixel takes the colour, its own alpha kept).
// Source: "image://svg/" + asset path, with "?color=" and a colour name or #AARRGGBB appended.
class SvgImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "svg";
    SvgImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The picture drawn into `size` (contained, centred); a null image when it cannot be read.
    // A path of the app's assets is looked up in its resources; a file path is read as it is.
    static QImage render(const QString& assetPath, const QSize& size, const QColor& color);
};

} // namespace diary
