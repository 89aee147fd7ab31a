#pragma once
#include "mood_chart_geometry.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace diary {

// The mood graph's plot: value lines at every whole mood, the smoothed mood line over its
// gradient, today's dot and the caption ticks. The captions themselves are the view's, placed
// with xPixel.
class MoodsLineChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // Points in chart units (x 1 to 30, y 0 to 5), sorted by x.
    Q_PROPERTY(QVariantList points READ points WRITE setPoints NOTIFY pointsChanged)
    // The curve as [from, control1, control2, to] lists, in chart units.
    Q_PROPERTY(QVariantList segments READ segments NOTIFY pointsChanged)
    Q_PROPERTY(QColor lineColor MEMBER m_lineColor WRITE setLineColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor dividerColor MEMBER m_dividerColor WRITE setDividerColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor dotRingColor MEMBER m_dotRingColor WRITE setDotRingColor NOTIFY colorsChanged)
    // Room under the plot for the captions.
    Q_PROPERTY(qreal bottomReserved MEMBER m_bottomReserved NOTIFY colorsChanged)
    // Room left, above and right of the plot, so today's dot is not cut off at the edge.
    Q_PROPERTY(qreal overflow MEMBER m_overflow NOTIFY colorsChanged)
public:
    explicit MoodsLineChart(QQuickItem* parent = nullptr);

    QVariantList points() const;
    void setPoints(const QVariantList& points);
    QVariantList segments() const;
    void setLineColor(const QColor& c);
    void setDividerColor(const QColor& c);
    void setDotRingColor(const QColor& c);

    // A chart position in the item's pixels.
    Q_INVOKABLE QPointF toPixel(QPointF value) const;
    Q_INVOKABLE qreal xPixel(qreal x) const { return toPixel({x, 0}).x(); }
    // Whether a point gets the dot: today's, or the only one.
    static bool hasDot(const std::vector<QPointF>& points, const QPointF& point);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void pointsChanged();
    void colorsChanged();

private:
    std::vector<QPointF> m_points;
    std::vector<MoodChartGeometry::Segment> m_segments;
    QColor m_lineColor = Qt::black;
    QColor m_dividerColor = Qt::lightGray;
    QColor m_dotRingColor = Qt::white;
    qreal m_bottomReserved = 22;
    qreal m_overflow = 8;
};

// The trends ring: one arc per mood share, 18 wide around an empty centre.
class MoodRingChart : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // [{share, color}], in the legend's order.
    Q_PROPERTY(QVariantList sections READ sections WRITE setSections NOTIFY sectionsChanged)
    // [{start, sweep}] in degrees, clockwise from the right-hand side.
    Q_PROPERTY(QVariantList arcs READ arcs NOTIFY sectionsChanged)
    Q_PROPERTY(qreal ringWidth MEMBER m_ringWidth NOTIFY sectionsChanged)
public:
    explicit MoodRingChart(QQuickItem* parent = nullptr);

    QVariantList sections() const { return m_sections; }
    void setSections(const QVariantList& sections);
    QVariantList arcs() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void sectionsChanged();

private:
    QVariantList m_sections;
    std::vector<MoodChartGeometry::Arc> m_arcs;
    qreal m_ringWidth = 18;
};

} // namespace diary
