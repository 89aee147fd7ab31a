import QtQuick

// The looping loading animation: an arc that turns.
Canvas {
    id: icon
    property color color
    property real angle
    onAngleChanged: requestPaint()
    NumberAnimation on angle { from: 0; to: Math.PI * 2; duration: 1000; loops: Animation.Infinite }
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = width / 2 - 5
        ctx.lineWidth = 6
        ctx.lineCap = "round"
        ctx.strokeStyle = Qt.rgba(icon.color.r, icon.color.g, icon.color.b, 0.2)
        ctx.beginPath(); ctx.arc(width / 2, height / 2, r, 0, Math.PI * 2); ctx.stroke()
        ctx.strokeStyle = icon.color
        ctx.beginPath(); ctx.arc(width / 2, height / 2, r, icon.angle, icon.angle + Math.PI * 0.6); ctx.stroke()
    }
}
