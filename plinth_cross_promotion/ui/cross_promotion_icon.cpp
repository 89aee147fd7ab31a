/*
 * Renders an SVG from the package's resources into an off-screen image, tints it and draws it on
 * the item. A change of either property schedules a repaint.
 */
#include "cross_promotion_icon.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace plinth {

CrossPromotionIcon::CrossPromotionIcon(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &CrossPromotionIcon::changed, this, [this] { update(); });
}

void CrossPromotionIcon::paint(QPainter* painter)
{
    const QSize size = boundingRect().size().toSize();
    if (m_asset.isEmpty() || size.isEmpty())
        return;
    QSvgRenderer svg(QStringLiteral(":/qt/qml/Plinth/CrossPromotion/") + m_asset);
    if (!svg.isValid())
        return;
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p);
    if (m_color.isValid()) {
        // SourceIn keeps the alpha already in the picture and replaces its colour, so smooth edges
        // survive. It needs the separate image: on the item's painter it would also act on pixels
        // drawn earlier.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(picture.rect(), m_color);
    }
    p.end();
    painter->drawImage(0, 0, picture);
}

} // namespace plinth

#include "moc_cross_promotion_icon.cpp"
