import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The backup's state in the tab bar: a turning symbol while it runs, a check after a success,
// an exclamation after an error; faded out but still tappable when hidden.
Item {
    id: icon
    property bool shown: false
    property string symbol: "progress"
    signal tapped()

    width: 36
    height: 36
    opacity: shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 300 } }

    DiarySvgPicture {
        anchors.centerIn: parent
        width: 28
        height: 28
        assetName: "assets/common/tab_backup_background.svg"
        color: icon.symbol === "error" ? ThemeProvider.theme.colors.backgroundNegative
                                       : ThemeProvider.theme.colors.backgroundNeutral
    }
    DiarySvgPicture {
        objectName: "syncSymbol:" + icon.symbol
        anchors.centerIn: parent
        width: 28
        height: 28
        assetName: "assets/common/tab_backup_" + (icon.symbol === "success" ? "check" : icon.symbol === "error" ? "error" : "rotation") + ".svg"
        color: ThemeProvider.theme.colors.textPrimary
        RotationAnimation on rotation {
            running: icon.symbol === "progress" && icon.shown
            from: 0; to: 360; duration: 750
            loops: Animation.Infinite
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: icon.tapped()
    }
    KeyboardFocus {
        name: Texts.backupAndRestoreData
        enabled: icon.visible && icon.shown
        radius: width / 2
        onActivated: icon.tapped()
    }
}
