import QtQuick
import Diary.Backup

// A backup question under the app-and-cloud row: Not now, or the action. Closes with true on
// the action.
DiaryCustomDialog {
    id: frame
    property string title
    property string description
    property string actionText
    dialogName: "backupData"
    noPadding: true

    HeaderDialogBody {
        title: frame.title
        description: frame.description
        header: BackupErrorDialogStorageHeader { negative: false }
        buttons: TwoButtonRow {
            neutralName: "notNow"
            neutralText: BackupUi.text("notNow")
            positiveName: "action"
            positiveText: frame.actionText
            onNeutralTapped: frame.close()
            onPositiveTapped: frame.close(true)
        }
    }
}
