/*
 * Works out how large an ink splash gets, how long it runs on after the tap completes and where
 * its centre lies meanwhile; the result of targetRadius() is the input of confirmDurationMs().
 */
#include "plinth_ink_splash_geometry.h"

#include <QJSEngine>
#include <algorithm>
#include <cmath>

namespace plinth {

PlinthInkSplashGeometry* PlinthInkSplashGeometry::create(QQmlEngine*, QJSEngine*)
{
    static PlinthInkSplashGeometry* splash = new PlinthInkSplashGeometry;
    // The static pointer is handed out again on later calls, so no engine may delete the object.
    QJSEngine::setObjectOwnership(splash, QJSEngine::CppOwnership);
    return splash;
}

double PlinthInkSplashGeometry::targetRadius(QSizeF box, QPointF position, bool contained, double radius)
{
    if (radius > 0)
        return radius;
    if (!contained)
        return uncontainedRadius;
    // For a 100 by 40 box tapped at (10, 10), corner (100, 40) wins: hypot(90, 30), about 94.9,
    // which confirmDurationMs() floors to 94.
    const double corners[4][2] = {{0, 0}, {box.width(), 0}, {0, box.height()}, {box.width(), box.height()}};
    double farthest = 0;
    for (const auto& c : corners)
        farthest = std::max(farthest, std::hypot(c[0] - position.x(), c[1] - position.y()));
    return farthest;
}

int PlinthInkSplashGeometry::confirmDurationMs(double targetRadius)
{
    return static_cast<int>(std::floor(targetRadius / 1.0));
}

QPointF PlinthInkSplashGeometry::center(QSizeF box, QPointF position, bool contained, double progress)
{
    if (contained)
        return position;
    const QPointF middle(box.width() / 2, box.height() / 2);
    return position + (middle - position) * std::clamp(progress, 0.0, 1.0);
}

} // namespace plinth

#include "moc_plinth_ink_splash_geometry.cpp"
