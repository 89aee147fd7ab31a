import QtQuick
import Diary.Editor
import Plinth.Ui

// The title bar of a decoration sheet: the title centred and the round check button that
// confirms and closes the sheet at the end edge.
Item {
    id: header
    property string title
    signal doneTapped()

    width: parent ? parent.width : 0
    height: 47

    Text {
        objectName: "sheetTitle"
        anchors.centerIn: parent
        text: header.title
        font: ThemeProvider.theme.h6SemiBold.font
        color: ThemeProvider.theme.h6SemiBold.color
    }
    SheetDoneButton {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.top: parent.top
        onTapped: header.doneTapped()
    }
}
