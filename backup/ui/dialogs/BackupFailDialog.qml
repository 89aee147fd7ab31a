import QtQuick
import Diary.Backup

DiaryCustomDialog {
    id: frame
    property string title
    property string description
    dialogName: "backupFail"
    noPadding: true

    HeaderDialogBody {
        title: frame.title
        description: frame.description
        header: BackupErrorDialogWarningHeader {}
        buttons: BackupButton {
            objectName: "btn:ok"
            width: parent.width
            positive: true
            text: BackupUi.text("ok")
            onTapped: frame.close()
        }
    }
}
