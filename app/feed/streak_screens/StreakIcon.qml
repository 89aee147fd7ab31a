import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// One day's tile: the gift on day 7, a filled cross when counted, a neutral plus otherwise.
Item {
    id: icon
    property bool isDone: false
    property bool isLast: false
    width: 40
    height: 40

    DiarySvgPicture {
        objectName: "giftPicture"
        visible: icon.isLast
        anchors.centerIn: parent
        width: 36
        height: 36
        assetName: "assets/streak_screen/gift_icon_" + (ThemeProvider.theme.isDark ? "dark" : "light") + ".svg"
    }
    Rectangle {
        objectName: "dayTile"
        visible: !icon.isLast
        anchors.fill: parent
        radius: 8
        color: icon.isDone ? ThemeProvider.theme.colors.primary : ThemeProvider.theme.colors.backgroundNeutral
        DiarySvgPicture {
            anchors.centerIn: parent
            width: 30
            height: 30
            assetName: icon.isDone ? "assets/main_screen/chain_cross.svg" : "assets/main_screen/chain_plus.svg"
            color: icon.isDone ? ThemeProvider.theme.colors.textOnPrimary : ThemeProvider.theme.colors.textTertiary
        }
    }
}
