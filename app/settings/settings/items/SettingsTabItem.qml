import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A row of the settings tab: icon, title and arrow, one tap target.
Item {
    id: item
    property string title
    property string iconAsset
    signal tapped()

    width: parent ? parent.width : 0
    height: 48

    Rectangle {
        anchors.fill: parent
        color: ThemeProvider.theme.colors.highlight
        visible: touch.pressed
    }
    DiarySvgPicture {
        id: icon
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        assetName: item.iconAsset
        color: ThemeProvider.theme.colors.textPrimary
    }
    Text {
        objectName: "settingsTabItemTitle"
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: arrow.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        text: item.title
        font: ThemeProvider.theme.subtitle2SemiBold.font
        color: ThemeProvider.theme.subtitle2SemiBold.color
    }
    DiarySvgPicture {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        assetName: "assets/settings_screen/arrow_icon.svg"
        color: AppThemeState.theme.colors.primaryVariant
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: item.tapped()
    }
    KeyboardFocus {
        name: item.title
        group: "settings"
        verticalArrows: true
        radius: 0
        onActivated: item.tapped()
    }
}
