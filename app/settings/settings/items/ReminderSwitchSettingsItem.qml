import QtQuick
import Diary.Settings

// A reminder's switch row: turning it on asks for the notification permission first (the
// permission dialog, then the system settings); `changed(true)` comes only once it is granted.
SwitchSettingsItem {
    id: reminderItem
    signal reminderChanged(bool value)
    readonly property alias reminderState: logic

    ReminderSwitchState {
        id: logic
        onChanged: v => reminderItem.reminderChanged(v)
    }
    onChanged: v => logic.requestChange(v)
}
