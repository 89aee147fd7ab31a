pragma ComponentBehavior: Bound
import QtQuick
import Diary.Backup

DiaryCustomDialog {
    id: frame
    property string title
    property string description
    property var helpRows: []
    property string buttonText
    dialogName: "backupErrorWithCloudIcon"
    noPadding: true

    HeaderDialogBody {
        title: frame.title
        description: frame.description
        header: BackupErrorDialogStorageHeader { negative: true }
        Repeater {
            model: frame.helpRows
            Row {
                id: helpRow
                required property string modelData
                objectName: "helpRow"
                spacing: 8
                BackupText { styleName: "body1"; text: "\u2022" }
                BackupText { styleName: "body1"; text: helpRow.modelData; width: frame.card.width - 48 - 16 }
            }
        }
        buttons: BackupButton {
            objectName: "btn:ok"
            width: parent.width
            positive: true
            text: frame.buttonText
            onTapped: frame.close()
        }
    }
}
