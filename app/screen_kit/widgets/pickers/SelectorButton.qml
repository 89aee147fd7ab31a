import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// An AM/PM button: the selected one is tinted and outlined in the theme's primary colour and
// ignores taps.
Rectangle {
    id: button
    property string text
    property bool selected: false
    signal tapped()

    width: label.implicitWidth + 16
    height: label.implicitHeight + 8
    radius: 4
    color: selected ? Qt.rgba(AppThemeState.theme.colors.primary.r, AppThemeState.theme.colors.primary.g,
                              AppThemeState.theme.colors.primary.b, 0.06)
                    : "transparent"
    border.width: 1
    border.color: selected ? AppThemeState.theme.colors.primary : ThemeProvider.theme.colors.stroke
    Behavior on color { ColorAnimation { duration: 200 } }
    Behavior on border.color { ColorAnimation { duration: 200 } }

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text
        font.family: "Nunito"
        font.pixelSize: 14
        color: ThemeProvider.theme.colors.textPrimary
    }
    MouseArea {
        anchors.fill: parent
        enabled: !button.selected
        onClicked: button.tapped()
    }
    KeyboardFocus {
        name: button.text
        role: Accessible.RadioButton
        checkable: true
        checked: button.selected
        group: button.parent
        radius: button.radius
        onActivated: if (!button.selected) button.tapped()
    }
}
