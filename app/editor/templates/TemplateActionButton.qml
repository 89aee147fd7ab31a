import QtQuick
import Diary.Editor
import Plinth.Ui

// The small labelled button of the template cards, the suggestion card and the banner.
Rectangle {
    id: button
    property string label
    signal tapped()

    TemplateViewLogic { id: logic }

    readonly property int sidePadding: logic.actionButtonPadding(label)
    implicitWidth: caption.implicitWidth + 2 * sidePadding
    implicitHeight: caption.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight
    radius: 8
    color: ThemeProvider.theme.colors.backgroundFloor2

    Text {
        id: caption
        anchors.centerIn: parent
        text: button.label
        font.family: ThemeProvider.theme.baseTextStyle.font.family
        font.pixelSize: 14
        font.bold: true
        color: ThemeProvider.theme.colors.textPrimary
    }
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: ThemeProvider.theme.colors.highlight
        visible: touch.pressed
    }
    MouseArea {
        id: touch
        objectName: "actionButtonTouch"
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
