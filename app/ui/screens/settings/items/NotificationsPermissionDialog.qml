import QtQuick
import Diary
import Plinth.Ui

// Asks the user to allow notifications in the system settings. Settings hands the request to
// the row that opened the dialog and closes it 200 ms later.
DiaryCustomDialog {
    id: frame
    // The ReminderSwitchState that opened the dialog (gone when its row went away).
    property QtObject owner

    dialogName: "notificationsPermission"

    Timer {
        id: closeLater
        interval: 200
        onTriggered: frame.close(false)
    }

    Column {
        width: parent.width
        Text {
            objectName: "dialogTitle"
            width: parent.width
            wrapMode: Text.Wrap
            text: Texts.notificationsPermissionDialogTitle
            font.family: "Nunito"
            font.pixelSize: ThemeProvider.theme.h5SemiBold.fontSize
            font.weight: ThemeProvider.theme.h5SemiBold.fontWeight > 0 ? ThemeProvider.theme.h5SemiBold.fontWeight : Font.Normal
            color: ThemeProvider.theme.h5SemiBold.color
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "dialogDescription"
            width: parent.width
            wrapMode: Text.Wrap
            text: Texts.notificationsPermissionDialogDescription
            font.family: "Nunito"
            font.pixelSize: 17
            color: ThemeProvider.theme.colors.textSecondary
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
