import QtQuick
import QtQuick.Controls
import Diary
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Plinth.Ui

// "/themes": the dark-mode switch and the theme tiles; a tap applies a theme at once.
Rectangle {
    id: page
    objectName: "route:/themes"
    color: ThemeProvider.theme.colors.backgroundFloor1
    readonly property alias controller: controller

    ThemesScreenController { id: controller }
    PageStack.onRemoved: controller.removed()
    // Opened as the first route (by the reminder), the screen hears the host's events itself.
    LaunchScreenLogicWrapper {
        id: launchLogic
        firstRouteOnly: true
    }
    Component.onCompleted: Qt.callLater(launchLogic.firstFrameShown)

    ScreenHeader {
        id: header
        z: 1
        y: AppBannerState.pageTopPadding
        title: Texts.themes
    }

    ScreenList {
        objectName: "themesList"
        anchors.top: header.bottom
        Item { width: 1; height: 16 }
        SwitchSettingsItem {
            objectName: "row:darkMode"
            title: Texts.darkMode
            value: controller.isDark
            noVerticalPadding: true
            onChanged: v => controller.setDarkMode(v)
        }
        Item {
            width: parent.width
            height: grid.height + 32
            ThemesGridView {
                id: grid
                x: 16
                y: 16
                width: parent.width - 32
                tiles: controller.tiles
                onThemeTapped: textForm => controller.themeTapped(textForm)
            }
        }
    }
}
