import QtQuick
import Plinth.Ui

// The desktop's cue for a long list: a thin bar at the edge that shows where the list is while
// it moves, and fades once it rests. A list that fits shows none. Declared inside a Flickable
// (or a ListView), it moves from the scrolling content onto the Flickable's right edge.
// Plain Qt Quick: the feed, the first screen, needs nothing of the Controls modules for it.
Item {
    id: indicator
    objectName: "scrollIndicator"
    readonly property Flickable flickable: !parent ? null : parent instanceof Flickable ? parent : parent.parent
    // The share of the content in view, where the view begins (0 to 1), and whether the list
    // moves: what the bar shows.
    readonly property real size: flickable ? Math.min(1, flickable.visibleArea.heightRatio) : 1
    readonly property real position: flickable ? flickable.visibleArea.yPosition : 0
    readonly property bool active: flickable !== null && flickable.moving
    readonly property alias contentItem: thumb
    readonly property real padding: 2
    readonly property real availableHeight: height - 2 * padding
    // On a list of thousands of rows the proportional thumb would be a few pixels: never less
    // than 32.
    readonly property real shownSize: Math.max(Math.min(1, 32 / Math.max(1, availableHeight)), size)

    Component.onCompleted: if (flickable) parent = flickable
    x: parent ? parent.width - width : 0
    width: thumb.width + 2 * padding
    height: parent ? parent.height : 0
    z: 1

    Rectangle {
        id: thumb
        x: indicator.padding
        width: 3
        radius: width / 2
        // The bar runs from the top to the bottom as the view does, however long the bar is.
        y: indicator.padding + indicator.availableHeight * (indicator.size >= 1 ? 0
            : Math.max(0, Math.min(1, indicator.position / (1 - indicator.size))) * (1 - indicator.shownSize))
        height: indicator.availableHeight * indicator.shownSize
        color: ThemeProvider.theme.colors.textPrimary
        // A list longer than its view only so that it can be pulled (by a pixel) counts as fitting.
        opacity: indicator.active && indicator.size < 0.99 ? 0.45 : 0
        Behavior on opacity { NumberAnimation { duration: indicator.active ? 100 : 450 } }
    }
}
