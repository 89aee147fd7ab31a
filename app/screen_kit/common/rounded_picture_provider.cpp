/*
 * Takes a corner radius and a picture url out of the image id, decodes the picture at the size it
 * is drawn, and paints it through a rounded clip. Loading is forced to be asynchronous, so
 * requestImage() can run outside the GUI thread; render() works on local objects only.
 */
#include "rounded_picture_provider.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace diary {

RoundedPictureProvider::RoundedPictureProvider()
    : QQuickImageProvider(QQuickImageProvider::Image, QQuickImageProvider::ForceAsynchronousImageLoading)
{
}

QImage RoundedPictureProvider::render(const QUrl& url, const QSize& requestedSize, qreal radius)
{
    QString path;
    // Other schemes give a null image. A qrc url's path begins with a slash, so qrc:/a.png becomes
    // the resource path :/a.png.
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (url.scheme() == QLatin1String("qrc"))
        path = QLatin1Char(':') + url.path();
    else
        return {};
    QImageReader reader(path);
    const QSize original = reader.size();
    if (original.isEmpty())
        return {};
    // A requested size with a zero or negative side counts as no request, and the original size is
    // used.
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : original;
    // Decoded straight at the size that covers the target, then cropped to its middle.
    const QSize covering = original.scaled(target, Qt::KeepAspectRatioByExpanding);
    // The clip is given in scaled coordinates. A 400 by 300 picture for a 100 by 100 target is
    // scaled to 133 by 100 and clipped from x = 16.
    reader.setScaledSize(covering);
    reader.setScaledClipRect(QRect(QPoint((covering.width() - target.width()) / 2,
                                          (covering.height() - target.height()) / 2),
                                   target));
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(target)), radius, radius);
    painter.setClipPath(frame);
    painter.drawImage(QRect(QPoint(0, 0), target), picture);
    return out;
}

QImage RoundedPictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // The first slash ends the radius, so later ones stay in the url: 12/qrc:/a.png gives radius
    // 12 and qrc:/a.png. Without a slash the whole id is the url and the radius is 0.
    const int slash = id.indexOf(u'/');
    const qreal radius = slash > 0 ? id.left(slash).toDouble() : 0;
    const QImage image = render(QUrl(id.mid(slash + 1)), requestedSize, radius);
    if (size)
        *size = image.size();
    return image;
}

} // namespace diary
