pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Diary.Backup
import Plinth.Ui

// "/restore_data": the backups in the cloud, newest first, with date, entry count and size.
Rectangle {
    id: page
    objectName: "restoreDataScreen"
    readonly property alias controller: controller

    color: ThemeProvider.theme.colors.backgroundFloor1

    RestoreDataScreenController {
        id: controller
        backupModel: BackupModel
        autoBackupModel: AutoBackupModel
        reminderModel: BackupReminderModel
    }
    Component.onCompleted: controller.opened()
    PageStack.onRemoved: controller.removed()

    ScreenHeader {
        id: header
        y: AppBannerState.pageTopPadding
        z: 1
        title: Texts.restoreData
        DiaryIcon {
            objectName: "btn:refresh"
            assetName: ":/backup/assets/backup_screen/refresh_icon.svg"
            onTapped: controller.refreshTapped()
        }
    }

    ListView {
        id: list
        objectName: "backupList"
        ListScrollIndicator {}
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        model: controller.rows
        delegate: SettingsItem {
            required property int index
            required property var modelData
            objectName: "row:backup:" + index
            width: ListView.view.width
            title: modelData.title
            description: modelData.description
            separator: index < list.count - 1
            onTapped: controller.rowTapped(index)
        }
    }
}
