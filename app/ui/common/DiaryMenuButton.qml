import QtQuick
import QtQuick.Controls
import Diary
import Plinth.Ui

// The "more" icon that opens a popup menu of DiaryMenuOption rows, built when it opens.
DiaryIcon {
    id: button
    // Builds the rows (DiaryMenuOption items) each time the menu opens.
    property Component itemBuilder
    readonly property alias menuOpen: menu.visible

    objectName: "btn:more"
    assetName: "assets/common/more_icon.svg"
    tint: ThemeProvider.theme.colors.textPrimary
    onTapped: menu.open()

    Popup {
        id: menu
        objectName: "menu"
        x: -10
        y: 40
        padding: 0
        // Kept inside the window, also for a button at its right edge.
        margins: 8
        clip: false
        onOpened: rows.sourceComponent = button.itemBuilder
        onClosed: rows.sourceComponent = undefined
        background: Rectangle {
            radius: 16
            color: ThemeProvider.theme.colors.backgroundFloor1
            border.width: 1
            border.color: ThemeProvider.theme.colors.shadow
        }
        contentItem: Loader {
            id: rows
            // A row's tap closes the menu (DiaryMenuOption looks for this).
            function closeMenu() { menu.close() }
        }
    }
}
