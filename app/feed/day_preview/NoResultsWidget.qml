import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// "No results": a magnifier that looks around, kept centred in the space above the keyboard.
Item {
    id: root
    objectName: "noResults"
    height: column.y + column.height
    readonly property real screenHeight: Window.window ? Window.window.height : 844

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(0, (root.screenHeight - ViewInsets.keyboardInset - 56 - 243) / 2)
        Behavior on y { NumberAnimation { duration: 20; easing.type: Easing.InOutQuad } }

        Item {
            objectName: "noResultsAnimation"
            width: 158
            height: 158
            Item {
                id: glass
                width: 90
                height: 90
                anchors.centerIn: parent
                Rectangle {
                    width: 60
                    height: 60
                    radius: 30
                    color: "transparent"
                    border.width: 8
                    border.color: ThemeProvider.theme.colors.primary
                }
                Rectangle {
                    x: 50
                    y: 56
                    width: 34
                    height: 10
                    radius: 5
                    rotation: 45
                    color: ThemeProvider.theme.colors.primary
                }
                // Only while shown: a hidden running animation still wakes the window every frame.
                SequentialAnimation on rotation {
                    running: root.visible
                    loops: Animation.Infinite
                    NumberAnimation { from: -12; to: 12; duration: 900; easing.type: Easing.InOutSine }
                    NumberAnimation { from: 12; to: -12; duration: 900; easing.type: Easing.InOutSine }
                }
            }
        }
        Text {
            objectName: "noResultsText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: Texts.emptySearchText
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 18
            color: ThemeProvider.theme.colors.textPrimary
        }
        Item { width: 1; height: 60 }
    }
}
