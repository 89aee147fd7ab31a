import QtQuick
import Diary.Backup

// Cancel and the given positive button; closes with true on the positive one.
TextDialog {
    id: frame
    property string positiveText
    dialogName: "backupTextWithCancel"
    buttons: TwoButtonRow {
        neutralName: "cancel"
        neutralText: BackupUi.text("cancel")
        positiveName: "positive"
        positiveText: frame.positiveText
        onNeutralTapped: frame.close()
        onPositiveTapped: frame.close(true)
    }
}
