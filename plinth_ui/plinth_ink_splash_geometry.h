#pragma once
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace plinth {

// The geometry and timing of the kit's ink splash: it grows from the tap for 300 ms, on a
// completed tap runs on to its full size at 1 px per ms and fades in 200 ms; an abandoned
// tap only fades.
class PlinthInkSplashGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int growMs READ growMs CONSTANT)
    Q_PROPERTY(int fadeMs READ fadeMs CONSTANT)
public:
    static constexpr int unconfirmedGrowMs = 300;
    static constexpr int fadeDurationMs = 200;
    static constexpr double uncontainedRadius = 35;

    static PlinthInkSplashGeometry* create(QQmlEngine*, QJSEngine*);
    int growMs() const { return unconfirmedGrowMs; }
    int fadeMs() const { return fadeDurationMs; }

    // The given radius when above 0; else, contained, the distance to the box's farthest
    // corner, and 35 when not contained.
    Q_INVOKABLE static double targetRadius(QSizeF box, QPointF position, bool contained, double radius = 0);
    // How long the growth runs once the tap completes.
    Q_INVOKABLE static int confirmDurationMs(double targetRadius);
    // The centre at `progress` (0 to 1) of the growth: an uncontained splash moves to the box's centre.
    Q_INVOKABLE static QPointF center(QSizeF box, QPointF position, bool contained, double progress);

private:
    PlinthInkSplashGeometry() = default;
};

} // namespace plinth
