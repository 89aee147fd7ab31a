import QtQuick
import Diary
import Plinth.Ui

// A settings row of the backup screens: the title, an optional description and the arrow; the
// whole row takes the tap.
Item {
    id: row
    property string title
    property string description
    signal tapped()

    width: parent ? parent.width : 0
    height: Math.max(56, texts.implicitHeight + 24)

    Rectangle {
        anchors.fill: parent
        color: ThemeProvider.theme.colors.pressedOverlay
        visible: touch.pressed
    }
    Column {
        id: texts
        x: 16
        width: parent.width - 16 - 48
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
    DiarySvgPicture {
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        assetName: "assets/common/picker_right_arrow.svg"
        color: ThemeProvider.theme.colors.textSecondary
    }
    MouseArea {
        id: touch
        objectName: "rowTouchArea"
        anchors.fill: parent
        onClicked: row.tapped()
    }
}
