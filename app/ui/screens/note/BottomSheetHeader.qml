import QtQuick
import Diary
import Plinth.Ui

// The title bar of a decoration sheet with its round check button.
Item {
    id: header
    property string title
    signal closeTapped()
    height: 47
    Text {
        anchors.centerIn: parent
        text: header.title
        font: ThemeProvider.theme.h6SemiBold.font
        color: ThemeProvider.theme.h6SemiBold.color
    }
    BottomSheetHeaderCheckIcon {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.top: parent.top
        onTapped: header.closeTapped()
    }
}
