/*
 * Paints the insights charts: a mood line over a fading area, and a ring of mood shares. The
 * setters turn incoming lists into geometry through MoodChartGeometry, and paint only maps the
 * stored result to pixels. Change signals are wired to update(), so emitting one is what asks for
 * a repaint. In the line chart every position goes through toPixel, which keeps value lines,
 * curve, ticks and dots aligned.
 */
#include "moods_line_chart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace diary {

MoodsLineChart::MoodsLineChart(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &MoodsLineChart::pointsChanged, this, [this] { update(); });
    connect(this, &MoodsLineChart::colorsChanged, this, [this] { update(); });
}

QVariantList MoodsLineChart::points() const
{
    QVariantList out;
    for (const QPointF& p : m_points)
        out << p;
    return out;
}

void MoodsLineChart::setPoints(const QVariantList& points)
{
    std::vector<QPointF> next;
    for (const QVariant& p : points)
        next.push_back(p.toPointF());
    if (next == m_points)
        return;
    m_points = std::move(next);
    // Rebuilt before the signal, so listeners see points and segments that match. The points are
    // joined in the order given, so they should come sorted by x, as moodPoints returns them.
    m_segments = MoodChartGeometry::smoothSegments(m_points);
    Q_EMIT pointsChanged();
}

QVariantList MoodsLineChart::segments() const
{
    QVariantList out;
    // The QVariant wrapper keeps the four points together as one nested element; streaming a bare
    // list would append them singly.
    for (const auto& s : m_segments)
        out << QVariant(QVariantList{s.from, s.control1, s.control2, s.to});
    return out;
}

void MoodsLineChart::setLineColor(const QColor& c)
{
    if (c == m_lineColor)
        return;
    m_lineColor = c;
    Q_EMIT colorsChanged();
}

void MoodsLineChart::setDividerColor(const QColor& c)
{
    if (c == m_dividerColor)
        return;
    m_dividerColor = c;
    Q_EMIT colorsChanged();
}

void MoodsLineChart::setDotRingColor(const QColor& c)
{
    if (c == m_dotRingColor)
        return;
    m_dotRingColor = c;
    Q_EMIT colorsChanged();
}

QPointF MoodsLineChart::toPixel(QPointF value) const
{
    using G = MoodChartGeometry;
    // The floor of 0 stops an item smaller than its margins from mirroring the plot. With a plot
    // width of 290, x = 1 lands at the left margin and x = 30 lies 290 further right; y is
    // flipped, so 5 is at the top.
    const qreal plotWidth = std::max<qreal>(0, width() - 2 * m_overflow);
    const qreal plotHeight = std::max<qreal>(0, height() - m_overflow - m_bottomReserved);
    return {m_overflow + (value.x() - G::minX) / (G::maxX - G::minX) * plotWidth,
            m_overflow + plotHeight - (value.y() - G::minY) / (G::maxY - G::minY) * plotHeight};
}

bool MoodsLineChart::hasDot(const std::vector<QPointF>& points, const QPointF& point)
{
    // The exact comparison works because moodPoints subtracts whole days from 30. A lone point has
    // no segment, so without its dot nothing would show it.
    return point.x() == MoodChartGeometry::maxX || points.size() == 1;
}

void MoodsLineChart::paint(QPainter* painter)
{
    using G = MoodChartGeometry;
    painter->setRenderHint(QPainter::Antialiasing);

    // Value lines 0 to 5 (the outer two are the border).
    painter->setPen(QPen(m_dividerColor, 1));
    for (int y = int(G::minY); y <= int(G::maxY); ++y) {
        // The half pixel centres the 1-wide pen on a row: 41.3 becomes 41.5, which covers 41 to
        // 42.
        const qreal py = std::round(toPixel({G::minX, double(y)}).y()) + 0.5;
        painter->drawLine(QPointF(m_overflow, py), QPointF(width() - m_overflow, py));
    }

    if (!m_segments.empty()) {
        // Each segment starts where the one before ended, so only the first start point is needed.
        QPainterPath line(toPixel(m_segments.front().from));
        for (const auto& s : m_segments)
            line.cubicTo(toPixel(s.control1), toPixel(s.control2), toPixel(s.to));

        // A copy, so that the edges closing the area are filled but not stroked with the line.
        QPainterPath area = line;
        const qreal bottom = toPixel({G::minX, G::minY}).y();
        area.lineTo(toPixel(m_segments.back().to).x(), bottom);
        area.lineTo(toPixel(m_segments.front().from).x(), bottom);
        area.closeSubpath();
        // The gradient spans the whole value range, not the curve's own height: the fill has
        // opacity 0.6 at value 5, about 0.3 at 2.5 and none at 0.
        QLinearGradient fill(0, toPixel({G::minX, G::maxY}).y(), 0, bottom);
        QColor top = m_lineColor;
        top.setAlphaF(0.6);
        QColor clear = m_lineColor;
        clear.setAlphaF(0);
        fill.setColorAt(0, top);
        fill.setColorAt(1, clear);
        painter->fillPath(area, fill);

        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(m_lineColor, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(line);
    }

    // The caption ticks on the bottom line.
    for (int x : G::captionPositions) {
        const QPointF p = toPixel({double(x), G::minY});
        painter->fillRect(QRectF(p.x() - 0.5, p.y() + 0.5, 1, 3), m_dividerColor);
    }

    for (const QPointF& point : m_points) {
        if (!hasDot(m_points, point))
            continue;
        const QPointF c = toPixel(point) - QPointF(2, 0);
        // The previous dot leaves its fill brush set, which would fill this ring too. The ring's
        // stroke covers radius 5 to 7, and the disc drawn next fills the inside up to 5.
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(m_dotRingColor, 2));
        painter->drawEllipse(c, 6, 6);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_lineColor);
        painter->drawEllipse(c, 5, 5);
    }
}

MoodRingChart::MoodRingChart(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &MoodRingChart::sectionsChanged, this, [this] { update(); });
}

void MoodRingChart::setSections(const QVariantList& sections)
{
    m_sections = sections;
    QList<PieChartSection> parts;
    for (const QVariant& v : sections) {
        const QVariantMap m = v.toMap();
        // ringArcs reads only the share and the colour, so the two fields between them stay empty.
        parts.append({m.value(QStringLiteral("share")).toDouble(), {}, {}, m.value(QStringLiteral("color")).value<QColor>()});
    }
    m_arcs = MoodChartGeometry::ringArcs(parts);
    Q_EMIT sectionsChanged();
}

QVariantList MoodRingChart::arcs() const
{
    QVariantList out;
    for (const auto& a : m_arcs)
        out << QVariantMap{{QStringLiteral("start"), a.startAngle}, {QStringLiteral("sweep"), a.sweepAngle}};
    return out;
}

void MoodRingChart::paint(QPainter* painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // A stroke lies half on each side of its path. With a side of 100 and a ring width of 20, the
    // rectangle is 80 wide at 10, and the stroke reaches exactly 0 and 100.
    const qreal inset = m_ringWidth / 2;
    const QRectF ring(inset, inset, side - m_ringWidth, side - m_ringWidth);
    for (const auto& a : m_arcs) {
        // Flat caps end at the arc's angle; round ones would run into the neighbours.
        painter->setPen(QPen(a.color, m_ringWidth, Qt::SolidLine, Qt::FlatCap));
        // QPainter counts counter-clockwise in sixteenths of a degree.
        // Rounded ends rather than rounded sweeps, so neighbouring arcs meet without a gap.
        const int from = qRound(a.startAngle * 16);
        // Seven equal shares end at 822.86, 1645.71 and so on, rounded to 823 and 1646, and the
        // last at 5760. Rounding each sweep to 823 would add up to 5761. The negative signs turn
        // the arcs clockwise.
        const int to = qRound((a.startAngle + a.sweepAngle) * 16);
        painter->drawArc(ring, -from, -(to - from));
    }
}

} // namespace diary

#include "moc_moods_line_chart.cpp"
