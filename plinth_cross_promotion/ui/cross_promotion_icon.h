#pragma once
#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace plinth {

// One of the package's SVG icons drawn at the item's size, every drawn pixel in `color`.
class CrossPromotionIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // A path inside the package, e.g. "assets/icons/close_icon.svg".
    Q_PROPERTY(QString asset MEMBER m_asset NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY changed)
public:
    explicit CrossPromotionIcon(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    QString m_asset;
    QColor m_color;
};

} // namespace plinth
