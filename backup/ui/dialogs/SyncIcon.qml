import QtQuick

// Two arrows in a circle, drawn in the given colour.
Canvas {
    id: icon
    property color color
    onColorChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = width / 40
        ctx.strokeStyle = icon.color
        ctx.fillStyle = icon.color
        ctx.lineWidth = 3 * s
        ctx.lineCap = "round"
        ctx.beginPath(); ctx.arc(20 * s, 20 * s, 12 * s, Math.PI * 1.1, Math.PI * 1.85); ctx.stroke()
        ctx.beginPath(); ctx.arc(20 * s, 20 * s, 12 * s, Math.PI * 0.1, Math.PI * 0.85); ctx.stroke()
        ctx.beginPath(); ctx.moveTo(31 * s, 9 * s); ctx.lineTo(33 * s, 17 * s); ctx.lineTo(25 * s, 15 * s); ctx.fill()
        ctx.beginPath(); ctx.moveTo(9 * s, 31 * s); ctx.lineTo(7 * s, 23 * s); ctx.lineTo(15 * s, 25 * s); ctx.fill()
    }
}
