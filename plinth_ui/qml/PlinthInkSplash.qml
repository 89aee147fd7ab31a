import QtQuick
import Plinth.Ui

// One ink splash: grows from the tap, runs on to its size when the tap completes, then fades
// and removes itself.
Rectangle {
    id: splash
    property real tapX
    property real tapY
    property bool contained: true
    property real targetRadius: PlinthInkSplashGeometry.targetRadius(Qt.size(parent.width, parent.height),
                                                             Qt.point(tapX, tapY), contained)
    property real currentRadius
    readonly property real progress: targetRadius > 0 ? currentRadius / targetRadius : 0
    readonly property point center: PlinthInkSplashGeometry.center(Qt.size(parent.width, parent.height),
                                                           Qt.point(tapX, tapY), contained, progress)

    x: center.x - currentRadius
    y: center.y - currentRadius
    width: currentRadius * 2
    height: width
    radius: currentRadius

    function confirm() {
        grow.stop()
        grow.from = currentRadius
        grow.duration = PlinthInkSplashGeometry.confirmDurationMs(targetRadius) * (1 - progress)
        grow.start()
        fade.start()
    }
    function cancel() {
        fade.start()
    }

    NumberAnimation on currentRadius {
        id: grow
        from: 0
        to: splash.targetRadius
        duration: PlinthInkSplashGeometry.growMs
    }
    NumberAnimation {
        id: fade
        target: splash
        property: "opacity"
        to: 0
        duration: PlinthInkSplashGeometry.fadeMs
        onFinished: splash.destroy()
    }
}
