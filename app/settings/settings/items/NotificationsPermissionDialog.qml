import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Settings

// Asks the user to allow notifications in the system settings. Settings hands the request to
// the row that opened the dialog and closes it 200 ms later.
DiaryCustomDialog {
    id: frame
    // The ReminderSwitchState that opened the dialog (gone when its row went away).
    property ReminderSwitchState owner

    dialogName: "notificationsPermission"

    Timer {
        id: closeLater
        interval: 200
        onTriggered: frame.close(false)
    }

    Column {
        width: parent.width
        TitleText {
            objectName: "dialogTitle"
            width: parent.width
            text: Texts.notificationsPermissionDialogTitle
        }
        Item { width: 1; height: 8 }
        DescriptionText {
            objectName: "dialogDescription"
            width: parent.width
            text: Texts.notificationsPermissionDialogDescription
        }
        Item { width: 1; height: 34 }
        DialogButtonRow {
            positiveText: Texts.settings
            onNegative: frame.close(false)
            onPositive: {
                if (frame.owner)
                    frame.owner.openSystemSettings()
                closeLater.start()
            }
        }
    }
}
