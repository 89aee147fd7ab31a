/*
 * Draws an SVG icon in one flat colour, scaled to fit the item. Setting the source loads a
 * renderer and setting the colour stores it; both request a repaint, and paint does the tinting on
 * an off-screen image before copying it to the item.
 */
#include "pin_icon.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QSvgRenderer>

namespace diary {

PinIcon::PinIcon(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

PinIcon::~PinIcon() = default;

void PinIcon::setSource(const QUrl& source) {
    if (source == m_source)
        return;
    m_source = source;
    // Resources come as "qrc:/path"; the renderer reads ":/path".
    const QString path =
        source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + source.path() : source.toLocalFile();
    m_renderer = std::make_unique<QSvgRenderer>(path);
    Q_EMIT sourceChanged();
    update();
}

void PinIcon::setColor(const QColor& color) {
    if (color == m_color)
        return;
    m_color = color;
    Q_EMIT colorChanged();
    update();
}

void PinIcon::paint(QPainter* painter) {
    if (!m_renderer || !m_renderer->isValid() || width() <= 0 || height() <= 0)
        return;
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Sized in device pixels to stay sharp: a 24 by 24 item at ratio 2 gets 48 by 48 pixels, still
    // drawn in item coordinates.
    QImage image((QSizeF(width(), height()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // The inner block ends this painter before the image is drawn below.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Keep the icon's proportions, centred.
        QSizeF size = m_renderer->defaultSize();
        size.scale(width(), height(), Qt::KeepAspectRatio);
        m_renderer->render(
            &p, QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size));
        // SourceIn keeps the icon's coverage and takes the fill's colour, so transparent parts
        // stay transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(QRectF(0, 0, width(), height()), m_color);
    }
    painter->drawImage(QRectF(0, 0, width(), height()), image);
}

} // namespace diary

#include "moc_pin_icon.cpp"
