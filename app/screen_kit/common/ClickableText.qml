import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A text button: the theme's primary colour while pressed (kept 120 ms after the release).
Text {
    id: view
    signal tapped()
    property bool pressed: false

    padding: 16
    font.family: "Nunito"
    font.pixelSize: 14
    color: pressed ? AppThemeState.theme.colors.primary : ThemeProvider.theme.colors.textSecondary

    Timer {
        id: release
        interval: 120
        onTriggered: view.pressed = false
    }
    MouseArea {
        anchors.fill: parent
        onPressed: { release.stop(); view.pressed = true }
        onReleased: release.restart()
        onCanceled: release.restart()
        onClicked: view.tapped()
    }
}
