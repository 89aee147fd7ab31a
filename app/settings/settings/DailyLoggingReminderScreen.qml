import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Plinth.Ui

// "/daily_logging_reminder": the daily reminder's switch (stored at once) and its time
// (stored when the screen is left).
Rectangle {
    id: page
    objectName: "route:/daily_logging_reminder"
    color: ThemeProvider.theme.colors.backgroundFloor1
    readonly property alias controller: controller

    DailyLoggingReminderController { id: controller }
    PageStack.onRemoved: controller.removed()

    ScreenHeader {
        id: header
        z: 1
        y: AppBannerState.pageTopPadding
        title: Texts.dailyLoggingReminder
    }

    ScreenList {
        anchors.top: header.bottom
        Item { width: 1; height: 16 }
        ReminderSwitchSettingsItem {
            objectName: "row:dailyReminder"
            title: Texts.dailyLoggingReminder
            description: Texts.dailyLoggingReminderDescription
            value: controller.reminderEnabled
            separator: controller.reminderEnabled
            onReminderChanged: v => controller.setEnabled(v)
        }
        Text {
            objectName: "reminderTimeQuestion"
            visible: controller.reminderEnabled
            width: parent.width
            padding: 16
            wrapMode: Text.Wrap
            text: Texts.remindersTimeQuestion
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 15
            color: ThemeProvider.theme.colors.textSecondary
        }
        Item { width: 1; height: 8; visible: controller.reminderEnabled }
        TimePickerWidget {
            visible: controller.reminderEnabled
            time: controller.notificationTime
        }
    }
}
