#pragma once
#include <QQuickImageProvider>

namespace diary {

// Photos and tile pictures with rounded corners: the picture scaled to cover the requested
// size, cropped to its middle, and clipped to a rounded rectangle (transparent outside), so
// no square corner shows past a rounded frame on any background.
// Source: "image://roundedpicture/" + corner radius in requested pixels + "/" + a file: or qrc: url.
class RoundedPictureProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "roundedpicture";
    RoundedPictureProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // A null image when the url cannot be read.
    static QImage render(const QUrl& url, const QSize& requestedSize, qreal radius);
};

} // namespace diary
