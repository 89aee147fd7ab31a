import QtQuick
import Diary.Backup

// Cancel and the given positive button; closes with true on the positive one.
TextDialog {
    id: frame
    dialogName: "backupTextWithCancel"
    singleButton: false
    buttons: TwoButtonRow {
        neutralName: "cancel"
        neutralText: BackupUi.text("cancel")
        positiveName: "positive"
        positiveText: frame.positiveText
        onNeutralTapped: frame.close()
        onPositiveTapped: frame.close(true)
    }
}
