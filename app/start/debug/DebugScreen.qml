pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Diary.Start
import Plinth.Ui

// "/debug": developer tools, only in builds other than production.
Rectangle {
    id: page
    objectName: "route:/debug"
    color: ThemeProvider.theme.colors.backgroundFloor1

    DebugScreenController { id: controller }

    ScreenHeader {
        id: header
        z: 1
        y: AppBannerState.pageTopPadding
        title: "Debug"
    }

    // The streak screen row's editor.
    Component {
        id: streakScreenEditor
        Column {
            width: page.width
            spacing: 8
            HorizontalPickerWidget {
                anchors.horizontalCenter: parent.horizontalCenter
                value: streakScreenCount
                minimum: 1
                maximum: 6
            }
            AnimatedRoundedButton {
                objectName: "btn:showStreakScreen"
                anchors.horizontalCenter: parent.horizontalCenter
                size: "small"
                type: "neutral"
                text: "Show streak screen"
                onPressed: controller.showStreakScreen(streakScreenCount.value)
            }
        }
    }

    // The streak count row's editor.
    Component {
        id: streakEditor
        Column {
            width: page.width
            spacing: 8
            HorizontalPickerWidget {
                anchors.horizontalCenter: parent.horizontalCenter
                value: streakCount
                minimum: 0
                maximum: 7
            }
            AnimatedRoundedButton {
                objectName: "btn:applyStreak"
                anchors.horizontalCenter: parent.horizontalCenter
                size: "small"
                type: "neutral"
                text: "Apply value"
                onPressed: controller.setStreakCount(streakCount.value)
            }
            AnimatedRoundedButton {
                objectName: "btn:breakStreak"
                anchors.horizontalCenter: parent.horizontalCenter
                size: "small"
                type: "neutral"
                text: "Streak break (reset streakCount)"
                onPressed: controller.setStreakCount(0)
            }
        }
    }

    component Row_: SettingsItem { separator: true }

    ScreenList {
        anchors.top: header.bottom
        alwaysScrolls: true
        SettingsSectionHeader { title: "General"; first: true }
        Row_ { objectName: "row:firstLaunch"; title: controller.firstLaunchText }
        Row_ { objectName: "row:hostDebug"; title: "Plinth debug screen"; onTapped: controller.showHostDebugMenu() }
        SwitchSettingsItem {
            objectName: "row:eventsToasts"
            title: "Show events toasts"
            value: SettingsModel.toastForAnalyticEventsEnabled
            separator: true
            onChanged: v => controller.setEventsToasts(v)
        }
        SwitchSettingsItem {
            objectName: "row:stacktrace"
            title: "Show stacktrace for exceptions"
            value: SettingsModel.showStackTraceInFailToast
            onChanged: v => controller.setStacktraceInToasts(v)
        }
        SettingsSectionHeader { title: "Notes model and database" }
        Row_ { objectName: "row:addNote"; title: "Add note"; onTapped: controller.addNote() }
        Row_ { objectName: "row:addNotes"; title: "Add notes"; onTapped: controller.addNotes() }
        Row_ {
            objectName: "row:addNotesWithPhotos"
            title: "Add notes with photos"
            description: "requires internet connection"
            onTapped: controller.addNotesWithPhotos()
        }
        Row_ { objectName: "row:notesContent"; title: "Show NotesModel content"; onTapped: controller.showNotesModelContent() }
        Row_ { objectName: "row:clearDatabase"; title: "Clear database"; onTapped: controller.clearDatabase() }
        SettingsSectionHeader { title: "Start theme AB Test" }
        // Built again with the screen, so a rebuild starts them at 1 and 0 again.
        IntObservable { id: streakScreenCount; value: 1 }
        IntObservable { id: streakCount; value: 0 }
        ExpandableSettingsItem {
            objectName: "row:streakScreen"
            title: "Streak screen"
            separator: true
            editor: streakScreenEditor
        }
        ExpandableSettingsItem {
            objectName: "row:streakCount"
            title: "Set streak count to imitate app behaviour"
            separator: true
            editor: streakEditor
        }
        SettingsSectionHeader { title: "1.2.0 - 1.2.5" }
        Row_ { objectName: "row:backupDebug"; title: "Backup debug screen"; onTapped: controller.openBackupDebug() }
        Row_ { objectName: "row:logs"; title: "Open logs screen"; onTapped: controller.openLogs() }
        Row_ { objectName: "row:scheduleReminders"; title: "Schedule all reminders"; onTapped: controller.scheduleAllReminders() }
        SettingsSectionHeader { title: "Files" }
        Row_ { objectName: "row:clearThumbnails"; title: "Clear thumbnails"; onTapped: controller.clearThumbnails() }
        Row_ {
            objectName: "row:clearImages"
            title: "Clear images folder"
            description: "Notes with photos won't be displayed correctly after this"
            onTapped: controller.clearImages()
        }
        SettingsSectionHeader { title: "Notifications" }
        Row_ { objectName: "row:pending"; title: "Show scheduled notification string"; onTapped: controller.showScheduledNotifications() }
        SettingsSectionHeader { title: "Other" }
        Row_ { objectName: "row:whatsNew"; title: "Show What's new screen"; onTapped: controller.showWhatsNew() }
        Row_ { objectName: "row:biometric"; title: "Show biometric dialog"; onTapped: controller.showBiometricDialog() }
        Row_ { objectName: "row:templatesWhatsNew"; title: "Show Templates What's new dialog"; onTapped: controller.showTemplatesWhatsNew() }
        Row_ { objectName: "row:tutorial:first"; title: "Show Template Tutorial dialog (first)"; onTapped: controller.showTemplateTutorial("first") }
        Row_ { objectName: "row:tutorial:second"; title: "Show Template Tutorial dialog (second)"; onTapped: controller.showTemplateTutorial("second") }
        Row_ { objectName: "row:suggestion:1"; title: "Show Template Suggestion dialog 1"; onTapped: controller.showTemplateSuggestion(0) }
        Row_ { objectName: "row:suggestion:2"; title: "Show Template Suggestion dialog 2"; onTapped: controller.showTemplateSuggestion(1) }
        Row_ { objectName: "row:suggestion:3"; title: "Show Template Suggestion dialog 3"; onTapped: controller.showTemplateSuggestion(2) }
        SwitchSettingsItem {
            objectName: "row:eventsToasts2"
            title: "Show events toasts"
            value: SettingsModel.toastForAnalyticEventsEnabled
            separator: true
            onChanged: v => controller.setEventsToasts(v)
        }
        Row_ { objectName: "row:successToast"; title: "Show success toast"; onTapped: controller.showSuccessToast() }
        Row_ { objectName: "row:testException"; title: "Log test exception"; onTapped: controller.logTestException() }
        SettingsSectionHeader { title: "Congratulation dialogs" }
        Row_ { objectName: "row:streakCongratulation"; title: "For streak"; onTapped: controller.showStreakCongratulation() }
        Row_ { objectName: "row:faq"; title: "For FAQ (Android)"; onTapped: controller.showFaqCongratulations() }
        Item { width: 1; height: 24 }
    }
}
