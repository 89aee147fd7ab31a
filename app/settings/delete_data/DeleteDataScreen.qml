import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Plinth.Ui

// "/delete_data": wipe the diary from this device, or delete its backup in the cloud.
Rectangle {
    id: page
    objectName: "route:/delete_data"
    color: ThemeProvider.theme.colors.backgroundFloor1

    DeleteDataScreenController { id: controller }

    ScreenHeader {
        id: header
        z: 1
        y: AppBannerState.pageTopPadding
        title: Texts.deleteAppData
    }

    ScreenList {
        anchors.top: header.bottom
        alwaysScrolls: true
        Item { width: 1; height: 16 }
        SettingsItem {
            objectName: "row:deleteFromPhone"
            title: Texts.deleteDataFromPhone
            description: Texts.deleteDataFromPhoneDescription
            separator: true
            onTapped: controller.deleteFromPhoneTapped()
        }
        SettingsItem {
            objectName: "row:deleteBackup"
            title: Texts.deleteAndStopBackup
            description: Texts.deleteAndStopBackupDescription
            onTapped: controller.deleteBackupTapped()
        }
    }
}
