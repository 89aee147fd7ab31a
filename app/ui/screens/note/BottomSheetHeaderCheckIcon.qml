import QtQuick
import Diary
import Plinth.Ui

// A filled circle with a check mark that confirms and closes a sheet.
Rectangle {
    id: check
    signal tapped()
    objectName: "btn:sheetCheck"
    width: 40
    height: 40
    radius: 20
    color: ThemeProvider.theme.colors.primary
    DiarySvgPicture {
        anchors.centerIn: parent
        width: 20
        height: 20
        assetName: "assets/note_screen/features/check_icon.svg"
        color: "white"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: check.tapped()
    }
}
