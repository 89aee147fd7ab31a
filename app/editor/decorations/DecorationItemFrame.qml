import QtQuick
import Plinth.Ui

// The frame of a choice in the text-style and lists sheets: highlighted in the primary colour
// when chosen, outlined otherwise; the whole frame is the tap target.
Rectangle {
    id: frame
    property bool highlighted: false
    signal tapped()

    radius: 8
    color: highlighted ? Qt.rgba(ThemeProvider.theme.colors.primary.r, ThemeProvider.theme.colors.primary.g,
                                 ThemeProvider.theme.colors.primary.b, 0.1)
                       : ThemeProvider.theme.colors.backgroundFloor1
    border.width: highlighted ? 1.5 : 1
    border.color: highlighted ? ThemeProvider.theme.colors.primary : ThemeProvider.theme.colors.stroke

    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: ThemeProvider.theme.colors.pressedOverlay
        visible: area.pressed
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: frame.tapped()
    }
}
