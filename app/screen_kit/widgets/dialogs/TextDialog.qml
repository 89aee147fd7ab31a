import QtQuick
import Diary.ScreenKit

// Title, optional text and one row of buttons spread with equal space between them. The
// buttons close the dialog as they choose (frame.close(value) / frame.cancel()).
DiaryCustomDialog {
    id: frame
    property string title
    property string text
    property alias buttons: buttonRow.data

    dialogName: "text"

    Column {
        width: parent.width
        TitleText {
            objectName: "dialogTitle"
            width: parent.width
            text: frame.title
        }
        Item { width: 1; height: 16; visible: frame.text !== "" }
        DescriptionText {
            objectName: "dialogText"
            visible: frame.text !== ""
            width: parent.width
            text: frame.text
        }
        Item { objectName: "dialogGap"; width: 1; height: frame.text !== "" ? 32 : 24 }
        Row {
            id: buttonRow
            objectName: "dialogButtons"
            width: parent.width
            readonly property real used: {
                let sum = 0
                for (let i = 0; i < children.length; ++i) sum += children[i].width
                return sum
            }
            spacing: children.length > 1 ? Math.max(0, (width - used) / (children.length - 1)) : 0
        }
    }
}
