import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Plinth.Ui

// "Warning", the description and Cancel / Delete. Cancel closes with false, Delete with true;
// with a controller, Delete hands the reset to it and the dialog stays open meanwhile.
DiaryCustomDialog {
    id: frame
    property string description
    property DeleteDataScreenController controller: null

    dialogName: "deleteData"

    Column {
        width: parent.width
        TitleText {
            objectName: "dialogTitle"
            width: parent.width
            text: Texts.warning
        }
        Item { width: 1; height: 8 }
        DescriptionText {
            objectName: "dialogText"
            width: parent.width
            text: frame.description
            font.pixelSize: 16
        }
        Item { width: 1; height: 34 }
        Row {
            width: parent.width
            spacing: 8
            AnimatedRoundedButton {
                objectName: "btn:cancel"
                width: (parent.width - 8) / 2
                size: "small"
                type: "neutral"
                text: Texts.cancel
                onPressed: frame.close(false)
            }
            AnimatedRoundedButton {
                objectName: "btn:delete"
                width: (parent.width - 8) / 2
                size: "small"
                type: "negative"
                text: Texts.delete_
                onPressed: frame.controller ? frame.controller.resetApp() : frame.close(true)
            }
        }
    }
}
