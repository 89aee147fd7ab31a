import QtQuick
import Diary.Backup

// An unknown backup failure: Report sends the details, Retry runs the action again.
DiaryCustomDialog {
    id: frame
    property var dialogState
    dialogName: "backupError"
    noPadding: true

    HeaderDialogBody {
        title: BackupUi.text("backupError")
        description: BackupUi.text("backupErrorDescription")
        header: BackupErrorDialogWarningHeader {}
        buttons: TwoButtonRow {
            neutralName: "report"
            neutralText: BackupUi.text("report")
            positiveName: "retry"
            positiveText: BackupUi.text("retry")
            onNeutralTapped: frame.dialogState.report()
            onPositiveTapped: frame.dialogState.retry()
        }
    }
}
