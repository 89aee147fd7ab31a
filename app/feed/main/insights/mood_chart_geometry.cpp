/*
 * Computes the coordinates, curve pieces, angles and texts of the insights charts, keeping no
 * state between calls. Days become points on an axis that ends today, sorted points become cubic
 * segments, and captionDay reads the same axis backwards.
 */
#include "mood_chart_geometry.h"

#include <algorithm>
#include <cmath>

namespace diary {

std::vector<QPointF> MoodChartGeometry::moodPoints(const std::vector<std::pair<DiaryDate, double>>& days, QDate today)
{
    std::vector<QPointF> points;
    for (const auto& [day, mood] : days) {
        // Calendar days, so a 23- or 25-hour day between keeps the points on whole numbers.
        const double x = maxX - double(day.date().daysTo(today));
        // Today gives 30 and 29 days ago gives 1; 30 days ago gives 0 and tomorrow 31, so both are
        // dropped.
        if (x >= minX && x <= maxX)
            points.emplace_back(x, mood);
    }
    std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    return points;
}

std::vector<MoodChartGeometry::Segment> MoodChartGeometry::smoothSegments(const std::vector<QPointF>& points)
{
    const size_t n = points.size();
    std::vector<Segment> segments;
    if (n < 2)
        return segments;

    std::vector<QPointF> tangents(n);
    for (size_t i = 0; i < n; ++i) {
        // An end point stands in for its missing neighbour. For (10,1), (11,3), (12,5) the middle
        // tangent is (2,4) * 0.12 = (0.24, 0.48).
        const QPointF& previous = points[i == 0 ? 0 : i - 1];
        const QPointF& next = points[i + 1 == n ? i : i + 1];
        QPointF t = (next - previous) * smoothness;
        const double rise = points[i].y() - previous.y();
        const double fall = next.y() - points[i].y();
        // The index checks matter: at an end the missing side's difference is 0 and would
        // otherwise always count as flat.
        const bool nearlyFlat = (i > 0 && std::abs(rise) < overshootThreshold)
            || (i + 1 < n && std::abs(fall) < overshootThreshold);
        // For moods 2, 4, 1 the product is 2 * -3 = -6, a peak.
        const bool turns = i > 0 && i + 1 < n && rise * fall <= 0;
        if (nearlyFlat || turns)
            t.setY(0);
        tangents[i] = t;
    }

    auto clampInto = [](QPointF p, const QPointF& a, const QPointF& b) {
        // The line may fall from a to b, and std::clamp needs its lower bound first, hence min and
        // max.
        p.setX(std::clamp(p.x(), std::min(a.x(), b.x()), std::max(a.x(), b.x())));
        p.setY(std::clamp(p.y(), std::min(a.y(), b.y()), std::max(a.y(), b.y())));
        return p;
    };
    for (size_t i = 0; i + 1 < n; ++i) {
        const QPointF& a = points[i];
        const QPointF& b = points[i + 1];
        segments.push_back({a, clampInto(a + tangents[i], a, b), clampInto(b - tangents[i + 1], a, b), b});
    }
    return segments;
}

QDate MoodChartGeometry::captionDay(int position, QDate today)
{
    return today.addDays(-qRound(maxX - position));
}

std::vector<MoodChartGeometry::Arc> MoodChartGeometry::ringArcs(const QList<PieChartSection>& sections)
{
    std::vector<Arc> arcs;
    double total = 0;
    for (const auto& s : sections)
        total += s.share;
    // No shares means no ring, and no division by zero below.
    if (total <= 0)
        return arcs;
    double start = 0;
    for (const auto& s : sections) {
        // Dividing by the total always closes the circle: shares 0.5 and 0.25 give 240 and 120
        // degrees.
        const double sweep = 360.0 * s.share / total;
        arcs.push_back({start, sweep, s.color});
        start += sweep;
    }
    return arcs;
}

QString MoodChartGeometry::percentText(double share)
{
    return QString::number(std::lround(share * 100)) + QLatin1Char('%');
}

} // namespace diary
