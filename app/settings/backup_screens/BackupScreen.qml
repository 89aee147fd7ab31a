import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Diary.Backup
import Plinth.Ui

// "/backup_screen": back up now, the automatic-backup switch, the reminder while automatic
// backup is off, and the way to the backups to restore.
Rectangle {
    id: page
    objectName: "backupScreen"
    readonly property alias controller: controller

    color: ThemeProvider.theme.colors.backgroundFloor1

    BackupScreenController {
        id: controller
        backupModel: BackupModel
        autoBackupModel: AutoBackupModel
        reminderModel: BackupReminderModel
    }
    PageStack.onRemoved: controller.removed()
    // Opened as the first route (by the reminder), the screen hears the host's events itself.
    LaunchScreenLogicWrapper {
        id: launchLogic
        firstRouteOnly: true
    }
    Component.onCompleted: Qt.callLater(launchLogic.firstFrameShown)

    ScreenHeader {
        id: header
        y: AppBannerState.pageTopPadding
        z: 1
        title: Texts.backupAndRestoreData
    }

    Flickable {
        ListScrollIndicator {}
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: rows.height + 32
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        Column {
            id: rows
            y: 16
            width: parent.width
            spacing: 0

            Rectangle {
                objectName: "backupCard"
                x: 16
                width: parent.width - 32
                height: card.height + 32
                radius: 16
                color: ThemeProvider.theme.colors.backgroundFloor2

                Column {
                    id: card
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 16
                    Row {
                        width: parent.width
                        spacing: 12
                        Image {
                            objectName: "cloudPicture"
                            width: 48
                            height: 48
                            sourceSize: Qt.size(48, 48)
                            source: "qrc:/backup/assets/backup_screen/icloud_icon.svg"
                        }
                        Column {
                            width: parent.width - 60
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 2
                            Text {
                                objectName: "cardTitle"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: Texts.backupToICloud
                                font: ThemeProvider.theme.h6SemiBold.font
                                color: ThemeProvider.theme.colors.textPrimary
                            }
                            Text {
                                objectName: "cardDescription"
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: controller.cardDescription
                                font: ThemeProvider.theme.body2.font
                                color: ThemeProvider.theme.colors.textSecondary
                            }
                        }
                    }
                    DiaryBackupButton {
                        objectName: "btn:backUp"
                        width: parent.width
                        positive: true
                        text: Texts.backUpLong
                        onTapped: controller.backUpTapped()
                    }
                }
            }
            Item { width: 1; height: 16 }
            SwitchSettingsItem {
                objectName: "row:autoBackup"
                title: Texts.autoBackupTitle
                description: Texts.autoBackupDescription
                value: controller.autoBackupEnabled
                separator: true
                onChanged: value => controller.setAutoBackupEnabled(value)
            }
            SettingsItem {
                objectName: "row:reminder"
                visible: controller.reminderRowVisible
                title: Texts.backupReminder
                description: controller.reminderDescription
                separator: true
                onTapped: controller.reminderTapped()
            }
            SettingsItem {
                objectName: "row:restore"
                title: Texts.restoreData
                onTapped: controller.restoreTapped()
            }
        }
    }
}
