import QtQuick
import QtQuick.Controls.Basic
import Plinth.Ui

// The desktop's cue for a long list: a thin bar at the edge that shows where the list is while
// it moves, and fades once it rests. A list that fits shows none.
ScrollIndicator {
    id: indicator
    objectName: "scrollIndicator"
    padding: 2
    // On a list of thousands of rows the proportional thumb would be a few pixels: never less
    // than 32.
    minimumSize: Math.min(1, 32 / Math.max(1, availableHeight))

    contentItem: Rectangle {
        implicitWidth: 3
        implicitHeight: 3
        radius: width / 2
        color: ThemeProvider.theme.colors.textPrimary
        // A list longer than its view only so that it can be pulled (by a pixel) counts as fitting.
        opacity: indicator.active && indicator.size < 0.99 ? 0.45 : 0
        Behavior on opacity { NumberAnimation { duration: indicator.active ? 100 : 450 } }
    }
}
