pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Settings
import Diary.Start
import Plinth.Ui

// "/backup_debug": the backup package's dialogs and toasts, shown without running a backup.
Rectangle {
    id: page
    objectName: "route:/backup_debug"
    color: ThemeProvider.theme.colors.backgroundFloor1

    BackupDebugScreenController { id: controller }

    ScreenHeader {
        id: header
        z: 1
        y: AppBannerState.pageTopPadding
        title: "Backup debug"
    }

    component Row_: SettingsItem { separator: true }

    ScreenList {
        anchors.top: header.bottom
        alwaysScrolls: true
        SettingsSectionHeader { title: "Dialogs"; first: true }
        Repeater {
            model: controller.progressTexts
            Row_ {
                required property string modelData
                required property int index
                objectName: "row:progress:" + index
                title: modelData
                onTapped: controller.showProgress(modelData)
            }
        }
        Row_ { objectName: "row:success"; title: "Success"; onTapped: controller.showSuccess() }
        Row_ { objectName: "row:timeToBackup"; title: "Time to backup"; onTapped: controller.showTimeToBackup() }
        Row_ { objectName: "row:noSpace"; title: "No space"; onTapped: controller.showNoSpace() }
        Row_ {
            objectName: "row:connection"
            title: "iCloud Connection or Permission dialog"
            onTapped: controller.showConnectionOrPermission()
        }
        // The states' indexes: errorNoInternet 3, errorNoSpace 4, errorUnknown 5, connection 7.
        Row_ { objectName: "row:autoNoInternet"; title: "Auto backup No Internet dialog"; onTapped: controller.showAutoBackupError(3) }
        Row_ { objectName: "row:autoNoSpace"; title: "Auto backup No Space dialog"; onTapped: controller.showAutoBackupError(4) }
        Row_ {
            objectName: "row:autoConnection"
            title: "Auto backup iCloud Connection error dialog"
            onTapped: controller.showAutoBackupError(7)
        }
        Row_ { objectName: "row:autoUnknown"; title: "Auto backup Unknown error dialog"; onTapped: controller.showAutoBackupError(5) }
        SettingsSectionHeader { title: "1.2.5" }
        Row_ { objectName: "row:notAvailable"; title: "Backups not available"; onTapped: controller.showBackupsNotAvailable() }
        Row_ { objectName: "row:backupError"; title: "Backup error"; onTapped: controller.showBackupError() }
        Row_ { objectName: "row:restoreReplace"; title: "Restore -> Replace"; onTapped: controller.showRestoreReplace() }
        Row_ { objectName: "row:restoreFailed"; title: "Restoring failed"; onTapped: controller.showRestoringFailed() }
        SettingsSectionHeader { title: "Toasts" }
        Repeater {
            model: controller.toastTexts
            Row_ {
                required property string modelData
                required property int index
                objectName: "row:toast:" + index
                title: modelData
                onTapped: controller.showToast(index)
            }
        }
        Item { width: 1; height: 24 }
    }
}
