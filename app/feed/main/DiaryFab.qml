import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The round add button; a tap acts at once and the circle grows over the screen and snaps back.
Item {
    id: fab
    signal tapped()

    width: 56
    height: 56

    Rectangle {
        id: shadowFar
        anchors.fill: circle
        anchors.topMargin: 1.2
        anchors.bottomMargin: -1.2
        radius: width / 2
        color: Qt.rgba(0, 0, 0, 0.12)
        scale: circle.scale * 1.06
    }
    Rectangle {
        id: circle
        objectName: "fabCircle"
        anchors.fill: parent
        radius: width / 2
        color: AppThemeState.theme.colors.primary
    }
    DiarySvgPicture {
        anchors.centerIn: parent
        width: 24
        height: 24
        assetName: "assets/main_screen/fab_plus_icon.svg"
        color: ThemeProvider.theme.colors.backgroundFloor1
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            fab.tapped()
            grow.restart()
        }
    }
    KeyboardFocus {
        name: Texts.add
        radius: width / 2
        onActivated: {
            fab.tapped()
            grow.restart()
        }
    }
    SequentialAnimation {
        id: grow
        NumberAnimation { target: circle; property: "scale"; from: 1; to: 20; duration: 400; easing.type: Easing.InOutQuad }
        PropertyAction { target: circle; property: "scale"; value: 1 }
    }
}
