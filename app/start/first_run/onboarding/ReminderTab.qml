import QtQuick
import QtQuick.Layouts
import Diary.Core
import Diary.ScreenKit
import Diary.Start

// Page 3: the time of the daily writing reminder, stored on confirm.
ColumnLayout {
    id: tab
    required property OnboardingController controller
    objectName: "tab:reminder"
    spacing: 0

    OnboardingPageTitle {
        Layout.fillWidth: true
        title: Texts.dailyLoggingReminder
        description: Texts.onboardingDailyLoggingReminderDescription
    }
    Item { Layout.fillHeight: true }
    TimePickerWidget {
        Layout.fillWidth: true
        time: tab.controller.notificationTime
    }
    Item { Layout.fillHeight: true }
    OnboardingButtons {
        Layout.fillWidth: true
        onSkipTapped: tab.controller.reminderSkipTapped()
        onConfirmTapped: tab.controller.reminderConfirmTapped()
    }
}
