import QtQuick
import Diary.Backup

// The progress dialog: the loading animation and the text while the operation runs, the success
// picture and "Completed successfully" at the end; Cancel, or OK on success.
DiaryCustomDialog {
    id: frame
    property var dialogState
    dialogName: "loadState"

    Column {
        width: parent.width
        spacing: 16
        Item {
            width: parent.width
            height: 76
            LoadingIndicator {
                objectName: "loadingPicture"
                anchors.centerIn: parent
                width: 76; height: 76
                color: BackupUi.primary
                opacity: frame.dialogState.showsSuccess ? 0 : 1
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 500 } }
            }
            SuccessIcon {
                objectName: "successPicture"
                anchors.centerIn: parent
                width: 50; height: 50
                color: BackupUi.primary
                opacity: frame.dialogState.showsSuccess ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 500 } }
            }
        }
        BackupText {
            id: label
            objectName: "dialogText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            styleName: "h5SemiBold"
            text: frame.dialogState.text
            Behavior on text {
                SequentialAnimation {
                    NumberAnimation { target: label; property: "opacity"; to: 0; duration: 100 }
                    PropertyAction {}
                    NumberAnimation { target: label; property: "opacity"; to: 1; duration: 100 }
                }
            }
        }
        Item { width: 1; height: 8 }
        BackupButton {
            objectName: frame.dialogState.positiveButton ? "btn:ok" : "btn:cancel"
            width: parent.width
            positive: frame.dialogState.positiveButton
            text: frame.dialogState.buttonText
            onTapped: frame.dialogState.tapButton()
        }
    }
}
