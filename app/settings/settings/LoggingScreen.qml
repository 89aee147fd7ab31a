import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Plinth.Ui

// "/logging": whether a new entry opens with the mood pop-up, and whether the streak screen
// may follow a saved entry.
Rectangle {
    id: page
    objectName: "route:/logging"
    color: ThemeProvider.theme.colors.backgroundFloor1

    LoggingScreenController { id: controller }

    ScreenHeader {
        id: header
        z: 1
        y: AppBannerState.pageTopPadding
        title: Texts.logging
    }

    ScreenList {
        anchors.top: header.bottom
        Item { width: 1; height: 16 }
        SwitchSettingsItem {
            objectName: "row:moodTracker"
            title: Texts.showMoodTracker
            description: Texts.showMoodTrackerDescription
            value: SettingsModel.moodSelectionEnabled
            separator: true
            onChanged: v => controller.setMoodSelectionEnabled(v)
        }
        SwitchSettingsItem {
            objectName: "row:streakDialog"
            title: Texts.showStreakDialog
            value: SettingsModel.streakSelectionEnabled
            onChanged: v => controller.setStreakSelectionEnabled(v)
        }
    }
}
