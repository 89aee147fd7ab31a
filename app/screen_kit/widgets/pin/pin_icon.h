#pragma once
#include <QColor>
#include <QQuickPaintedItem>
#include <QUrl>
#include <memory>
#include <QtQml/qqml.h>

class QSvgRenderer;

namespace diary {

// An SVG icon of the PIN views drawn in one colour (its shapes keep their alpha, the colour
// replaces theirs), the same under the software and the OpenGL scene graph.
class PinIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit PinIcon(QQuickItem* parent = nullptr);
    ~PinIcon() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl& source);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sourceChanged();
    void colorChanged();

private:
    QUrl m_source;
    QColor m_color = Qt::black;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

} // namespace diary
