import QtQuick
import Plinth.Ui

// A small modal list of actions: the drag dash, the items, then the bottom safe area.
Rectangle {
    id: sheet
    default property alias items: column.data
    property real bottomInset: 0
    objectName: "diaryModalBottomSheet"
    color: ThemeProvider.theme.colors.backgroundFloor1
    radius: 16
    implicitHeight: dash.height + 28 + column.implicitHeight + bottomInset + radius
    // Only the top corners are rounded.
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: sheet.radius
        color: sheet.color
    }
    Rectangle {
        id: dash
        anchors.horizontalCenter: parent.horizontalCenter
        y: 14
        width: 32
        height: 4
        radius: 2
        color: ThemeProvider.theme.colors.textTertiary
    }
    Column {
        id: column
        x: 12
        y: dash.y + dash.height + 14
        width: parent.width - 24
    }
}
