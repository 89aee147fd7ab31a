import QtQuick
import Plinth.Ui

// The on/off switch of a settings row. It never changes its own value: a tap asks for the
// other value and the owner rebuilds it.
Item {
    id: control
    property bool checked: false
    signal toggled(bool value)

    objectName: "switch"
    width: 40
    height: 24

    readonly property var palette: ThemeProvider.theme.colors

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        x: 3
        width: 34
        height: 14
        radius: 7
        color: control.checked
            ? Qt.rgba(control.palette.primary.r, control.palette.primary.g, control.palette.primary.b, 0.38)
            : control.palette.textDisabled
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        x: control.checked ? control.width - width : 0
        width: 20
        height: 20
        radius: 10
        color: control.checked ? control.palette.primary : control.palette.textOnPrimary
        border.width: control.checked ? 0 : 1
        border.color: Qt.rgba(0, 0, 0, 0.12)
        Behavior on x { NumberAnimation { duration: 150 } }
    }
    MouseArea {
        anchors.fill: parent
        anchors.margins: -8
        onClicked: control.toggled(!control.checked)
    }
}
