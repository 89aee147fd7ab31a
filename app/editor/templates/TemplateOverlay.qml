import QtQuick
import Diary.Editor
import Plinth.Ui

// Dims everything but a round hole over the toolbar's template icon and holds a card that points
// at it. The dimmed area swallows every touch; touches in the hole reach the icon below. For its
// first half second it takes no touch at all: a tap aimed at the page as it appeared lands there.
Item {
    id: overlay
    property bool armed: false
    Timer {
        interval: 500
        running: true
        onTriggered: overlay.armed = true
    }
    // The icon's rectangle in the overlay's coordinates.
    required property rect iconRect
    // The card's width for the space between its insets.
    property var cardWidthFor: available => available
    property color cardColor: ThemeProvider.theme.colors.backgroundFloor2
    default property alias cardContent: cardHolder.data
    readonly property real holeRadius: 25
    readonly property point centre: Qt.point(iconRect.x + iconRect.width / 2, iconRect.y + iconRect.height / 2)

    TemplateViewLogic { id: geometry }

    Canvas {
        id: dim
        objectName: "templateOverlayDim"
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = ThemeProvider.theme.colors.scrim
            ctx.fillRule = Qt.OddEvenFill
            ctx.beginPath()
            ctx.rect(0, 0, width, height)
            ctx.moveTo(overlay.centre.x + overlay.holeRadius, overlay.centre.y)
            ctx.arc(overlay.centre.x, overlay.centre.y, overlay.holeRadius, 0, 2 * Math.PI, false)
            ctx.closePath()
            ctx.fill()
        }
    }

    MouseArea {
        objectName: "templateOverlayBarrier"
        anchors.fill: parent
        // A press in the hole is left to the item below; every other touch stops here.
        onPressed: mouse => {
            const dx = mouse.x - overlay.centre.x
            const dy = mouse.y - overlay.centre.y
            mouse.accepted = overlay.armed && dx * dx + dy * dy > overlay.holeRadius * overlay.holeRadius
        }
        onWheel: wheel => wheel.accepted = true
    }

    Item {
        id: cardHolder
        objectName: "templateOverlayCard"
        readonly property real inset: geometry.cardInset(overlay.iconRect)
        x: inset
        width: overlay.cardWidthFor(Math.max(0, overlay.width - 2 * inset))
        height: childrenRect.height
        y: overlay.height - geometry.cardBottom(overlay.iconRect, overlay.height) - height
    }

    Canvas { // the pointer under the card
        objectName: "templateTriangle"
        x: cardHolder.x + 12
        y: cardHolder.y + cardHolder.height
        width: 16
        height: 8
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.fillStyle = overlay.cardColor
            ctx.beginPath()
            ctx.moveTo(0, 0)
            ctx.lineTo(16, 0)
            ctx.lineTo(8, 8)
            ctx.closePath()
            ctx.fill()
        }
    }
}
