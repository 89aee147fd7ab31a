import QtQuick
import Diary.Backup

// Title, text and the positive button, which closes with true (a subtype may put its own
// buttons in its place).
DiaryCustomDialog {
    id: frame
    property string title
    property string text
    property string positiveText: BackupUi.text("ok")
    property bool singleButton: true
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
        BackupButton {
            objectName: "btn:positive"
            visible: frame.singleButton
            width: parent.width
            positive: true
            text: frame.positiveText
            onTapped: frame.close(true)
        }
        Item { id: buttonHolder; width: parent.width; height: childrenRect.height; visible: !frame.singleButton }
    }
}
