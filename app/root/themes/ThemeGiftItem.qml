import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The locked tile of a gift theme.
Rectangle {
    id: tile
    property bool dark: false
    signal tapped()

    color: dark ? "#3D3636" : "#FFD9DA"
    border.width: 1
    border.color: ThemeProvider.theme.colors.stroke
    radius: 8
    Behavior on color { ColorAnimation { duration: 300 } }

    DiarySvgPicture {
        anchors.centerIn: parent
        width: 56
        height: 56
        assetName: "assets/themes/themes_screen/gift_icon_" + (tile.dark ? "dark" : "light") + ".svg"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: tile.tapped()
    }
}
