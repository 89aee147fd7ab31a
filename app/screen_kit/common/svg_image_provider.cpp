/*
 * Splits an image id into a picture path and an optional colour, then draws the picture centred on
 * a transparent image of the target size. The colour is laid over the finished drawing, so one
 * file can serve for many tints.
 */
#include "svg_image_provider.h"

#include <QImageReader>
#include <QPainter>
#include <QUrlQuery>

namespace diary {

SvgImageProvider::SvgImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage SvgImageProvider::render(const QString& assetPath, const QSize& size, const QColor& color)
{
    QString file = assetPath;
    if (!file.startsWith(u':') && !file.startsWith(u'/'))
        file = QStringLiteral(":/qt/qml/Diary/") + assetPath;
    QImageReader reader(file);
    QSize natural = reader.size();
    // Used when the reader cannot tell the size in advance; the picture may still be read.
    if (!natural.isValid())
        natural = QSize(24, 24);
    const QSize target = size.isValid() && !size.isEmpty() ? size : natural;
    // The aspect ratio is kept: a 24 by 24 picture in a 100 by 50 target is drawn 50 by 50,
    // starting at x = 25.
    const QSize scaled = natural.scaled(target, Qt::KeepAspectRatio);
    reader.setScaledSize(scaled);
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};

    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.drawImage(QPoint((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2),
                      picture);
    if (color.isValid()) {
        // SourceIn scales the fill by the alpha already drawn, so transparent areas stay empty and
        // smooth edges stay smooth. It must come after the picture is drawn.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(out.rect(), color);
    }
    return out;
}

QImage SvgImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const qsizetype q = id.indexOf(u'?');
    const QString path = q < 0 ? id : id.left(q);
    QColor color;
    if (q >= 0) {
        const QUrlQuery query(id.mid(q + 1));
        // Fully decoded so that an escaped hash works: a.svg?color=%23FF0000 gives the colour
        // #FF0000. A missing or unknown colour leaves QColor invalid, and the picture keeps its
        // own colours.
        const QString name = query.queryItemValue(QStringLiteral("color"), QUrl::FullyDecoded);
        if (!name.isEmpty())
            color = QColor(name);
    }
    QImage image = render(path, requestedSize, color);
    if (size)
        *size = image.size();
    return image;
}

} // namespace diary
