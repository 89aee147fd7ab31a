pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The app's one-line text field: a 46-high box with a leading icon. A tap anywhere on the box
// drops the focus and gives it back on the next frame, so the keyboard opens again.
Rectangle {
    id: field
    property alias text: input.text
    property string hint
    property string leadingIcon
    // "text", "email", "number".
    property string keyboardType: "text"
    property alias input: input

    implicitHeight: 46
    width: parent ? parent.width : 0
    height: 46
    radius: 8
    color: ThemeProvider.theme.colors.backgroundInput
    border.width: 1
    border.color: ThemeProvider.theme.colors.stroke

    DiarySvgPicture {
        id: icon
        visible: field.leadingIcon !== ""
        x: 11
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? 24 : 0
        height: 24
        assetName: field.leadingIcon
        color: ThemeProvider.theme.colors.textSecondary
    }

    TextInput {
        id: input
        objectName: "fieldInput"
        Accessible.name: field.hint
        anchors.left: icon.visible ? icon.right : parent.left
        anchors.leftMargin: 11
        anchors.right: parent.right
        anchors.rightMargin: 11
        anchors.verticalCenter: parent.verticalCenter
        clip: true
        font.family: "Nunito"
        font.pixelSize: 16
        color: ThemeProvider.theme.colors.textPrimary
        selectionColor: AppThemeState.themeData.selectionColor
        cursorDelegate: Rectangle { width: 1; color: ThemeProvider.theme.colors.textPrimary; visible: input.cursorVisible }
        inputMethodHints: (field.keyboardType === "email" ? Qt.ImhEmailCharactersOnly
                           : field.keyboardType === "number" ? Qt.ImhDigitsOnly : Qt.ImhNone)
                          | Qt.ImhNoPredictiveText

        Text {
            objectName: "fieldHint"
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            visible: input.text === ""
            text: field.hint
            font: input.font
            color: ThemeProvider.theme.colors.textSecondary
            elide: Text.ElideRight
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: {
            input.focus = false
            Qt.callLater(() => input.forceActiveFocus())
        }
    }
}
