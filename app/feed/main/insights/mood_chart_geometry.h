#pragma once
#include "service/insights_service.h"

#include <QColor>
#include <QDate>
#include <QPointF>
#include <QString>
#include <vector>

namespace diary {

// The numbers behind the insights charts, apart from any drawing: the mood line's points and
// curve in chart units (x 1 to 30, y 0 to 5) and the ring's arcs in degrees.
struct MoodChartGeometry {
    static constexpr double minX = 1;
    static constexpr double maxX = 30;
    static constexpr double minY = 0;
    static constexpr double maxY = 5;
    static constexpr double smoothness = 0.12;
    static constexpr double overshootThreshold = 1.0;
    // Where the bottom captions and their ticks stand.
    static constexpr int captionPositions[] = {4, 11, 18, 25};

    // One cubic piece of the mood line.
    struct Segment {
        QPointF from;
        QPointF control1;
        QPointF control2;
        QPointF to;
        bool operator==(const Segment&) const = default;
    };

    // One point per day: x = 30 less the calendar days from the day to today (today is 30),
    // y = the day's average mood; sorted by x. Days outside 1..30 are left out.
    static std::vector<QPointF> moodPoints(const std::vector<std::pair<DiaryDate, double>>& days, QDate today);

    // The smoothed line through the points: each point's tangent is its neighbours' difference
    // times the smoothness. The tangent turns flat where the line rises or falls by less than
    // the threshold on either side, or where the point is a peak or a trough; control points
    // stay inside their segment's box, so the curve never overshoots its points (nor the
    // chart's 0 to 5). Fewer than two points give no segment.
    static std::vector<Segment> smoothSegments(const std::vector<QPointF>& points);

    // The caption day of a bottom position: round(30 - x) days before today.
    static QDate captionDay(int position, QDate today);

    // One arc of the ring: clockwise from the right-hand side (0 degrees), in degrees.
    struct Arc {
        double startAngle;
        double sweepAngle;
        QColor color;
    };
    static std::vector<Arc> ringArcs(const QList<PieChartSection>& sections);

    // A share as a whole percent ("33%"); rounded alone, so the legend need not add up to 100.
    static QString percentText(double share);
};

} // namespace diary
