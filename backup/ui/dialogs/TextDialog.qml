import QtQuick
import Diary.Backup

// Title, text and the buttons below.
DiaryCustomDialog {
    id: frame
    property string title
    property string text
    property alias buttons: buttonHolder.data
    dialogName: "backupText"

    Column {
        width: parent.width
        spacing: 16
        BackupText { objectName: "dialogTitle"; width: parent.width; styleName: "h5SemiBold"; text: frame.title }
        BackupText {
            objectName: "dialogText"; width: parent.width; styleName: "subtitle1"; text: frame.text
            visible: text !== ""
        }
        Item { width: 1; height: 8 }
        Item { id: buttonHolder; width: parent.width; height: childrenRect.height }
    }
}
