import QtQuick
import Diary
import Plinth.Ui

// A settings row with a switch; a tap anywhere on the row asks for the other value.
Item {
    id: row
    property string title
    property string description
    property bool checked: false
    signal toggled(bool value)

    width: parent ? parent.width : 0
    height: Math.max(56, texts.implicitHeight + 24)

    Column {
        id: texts
        x: 16
        width: parent.width - 16 - 16 - track.width - 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "rowTitle"
            width: parent.width
            wrapMode: Text.Wrap
            text: row.title
            font: ThemeProvider.theme.subtitle1.font
            color: ThemeProvider.theme.colors.textPrimary
        }
        Text {
            objectName: "rowDescription"
            width: parent.width
            visible: text !== ""
            wrapMode: Text.Wrap
            text: row.description
            font: ThemeProvider.theme.body2.font
            color: ThemeProvider.theme.colors.textSecondary
        }
    }
    Rectangle {
        id: track
        objectName: "switchTrack"
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 51
        height: 31
        radius: height / 2
        color: row.checked ? ThemeProvider.theme.colors.primary : ThemeProvider.theme.colors.textDisabled
        Behavior on color { ColorAnimation { duration: 150 } }
        Rectangle {
            width: 27
            height: 27
            radius: width / 2
            y: 2
            x: row.checked ? parent.width - width - 2 : 2
            color: "white"
            Behavior on x { NumberAnimation { duration: 150 } }
        }
    }
    MouseArea {
        objectName: "rowTouchArea"
        anchors.fill: parent
        onClicked: row.toggled(!row.checked)
    }
}
