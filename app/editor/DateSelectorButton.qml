import QtQuick
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The entry's date and time; a tap opens the date and then the time dialog.
Item {
    id: button
    property NoteScreenCubit cubit
    property color textColor
    signal tapped()
    objectName: "btn:date"
    height: 39
    width: row.width + 16

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: ThemeProvider.theme.colors.textPrimary
        opacity: touch.pressed ? 0.08 : 0
    }
    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            objectName: "dateText"
            anchors.verticalCenter: parent.verticalCenter
            text: button.cubit ? button.cubit.view.dateText : ""
            font.family: button.cubit ? button.cubit.view.fontFamily : "Nunito"
            font.pixelSize: button.cubit ? button.cubit.view.datePixelSize : 17
            color: button.textColor
        }
        DiarySvgPicture {
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            assetName: "assets/note_screen/arrow_drop_down_icon.svg"
            color: button.textColor
        }
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: button.tapped()
    }
    KeyboardFocus {
        name: button.cubit ? button.cubit.view.dateText : ""
        onActivated: button.tapped()
    }
}
