import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The filled 40-pixel check circle of the decoration sheets.
Rectangle {
    id: button
    signal tapped()

    objectName: "btn:sheetDone"
    width: 40
    height: 40
    radius: 20
    color: ThemeProvider.theme.colors.primary

    DiarySvgPicture {
        anchors.centerIn: parent
        width: 20
        height: 20
        assetName: "assets/note_screen/features/check_icon.svg"
        color: ThemeProvider.theme.colors.textOnPrimary
    }
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: ThemeProvider.theme.colors.pressedOverlay
        visible: area.pressed
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
