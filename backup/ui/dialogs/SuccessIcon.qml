import QtQuick

// A tick in a ring, drawn in the given colour.
Canvas {
    id: icon
    property color color
    onColorChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = width / 50
        ctx.strokeStyle = icon.color
        ctx.lineWidth = 3.5 * s
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.beginPath(); ctx.arc(25 * s, 25 * s, 22 * s, 0, Math.PI * 2); ctx.stroke()
        ctx.beginPath(); ctx.moveTo(15 * s, 26 * s); ctx.lineTo(22 * s, 33 * s); ctx.lineTo(36 * s, 18 * s); ctx.stroke()
    }
}
