import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The pinned header of a sub-screen: back icon, the title (cut with "…" when too long) and the
// actions. Back leaves as the system back does: the route's back action, else a pop.
Rectangle {
    id: header
    property string title
    default property alias actions: actionRow.data

    objectName: "screenHeader"
    width: parent ? parent.width : 0
    height: 56
    color: ThemeProvider.theme.colors.backgroundFloor2

    Rectangle { // elevation 1
        anchors.top: parent.bottom
        width: parent.width
        height: 1
        color: ThemeProvider.theme.colors.shadow
    }

    DiaryIcon {
        id: back
        objectName: "btn:back"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        assetName: "assets/common/back_icon.svg"
        accessibleName: Texts.back
        onTapped: Navigator.handleBack()
    }

    HeaderTitleState {
        id: titleState
        title: header.title
        font: titleText.font
        room: titleText.width
    }

    TitleText {
        id: titleText
        objectName: "headerTitle"
        anchors.left: back.right
        anchors.leftMargin: 8
        anchors.right: actionRow.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: titleState.shown
        wrapMode: Text.NoWrap
        elide: Text.ElideNone
        clip: true
        maximumLineCount: 1
    }

    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
    }
}
