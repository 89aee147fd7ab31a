import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Diary.Backup
import Plinth.Ui

// "/backup_reminder": the reminder switch, and while it is on its time and period.
Rectangle {
    id: page
    objectName: "backupReminderScreen"
    readonly property alias controller: controller

    color: ThemeProvider.theme.colors.backgroundFloor1

    BackupReminderScreenController {
        id: controller
        reminderModel: BackupReminderModel
    }
    // The pickers edit these; the controller saves them when the screen is left.
    DateTimeObservable {
        id: editedTime
        value: controller.editedTime
        onValueChanged: controller.editedTime = value
    }
    IntObservable {
        id: editedPeriod
        value: controller.editedPeriod
        onValueChanged: controller.editedPeriod = value
    }

    ScreenHeader {
        id: header
        y: AppBannerState.pageTopPadding
        z: 1
        title: Texts.backupReminder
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
            y: 8
            width: parent.width
            ReminderSwitchSettingsItem {
                objectName: "row:reminderSwitch"
                title: Texts.backupReminder
                value: controller.enabled
                separator: controller.enabled
                onReminderChanged: value => controller.setEnabled(value)
            }
            BackupExpandableRow {
                objectName: "row:time"
                visible: controller.enabled
                title: Texts.time
                valueText: controller.timeText
                TimePickerWidget { time: editedTime }
            }
            Separator { visible: controller.enabled }
            BackupExpandableRow {
                objectName: "row:period"
                visible: controller.enabled
                title: Texts.period
                valueText: controller.periodText
                HorizontalPickerWidget {
                    value: editedPeriod
                    minimum: 1
                    maximum: controller.maximumPeriod
                }
            }
        }
    }
}
