import QtQuick
import Diary
import Plinth.Ui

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
        Text {
            objectName: "dialogTitle"
            width: parent.width
            wrapMode: Text.Wrap
            text: frame.title
            font.family: "Nunito"
            font.pixelSize: ThemeProvider.theme.h5SemiBold.fontSize
            font.weight: ThemeProvider.theme.h5SemiBold.fontWeight > 0 ? ThemeProvider.theme.h5SemiBold.fontWeight : Font.Normal
            color: ThemeProvider.theme.h5SemiBold.color
        }
        Item { width: 1; height: 16; visible: frame.text !== "" }
        Text {
            objectName: "dialogText"
            visible: frame.text !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: frame.text
            font.family: "Nunito"
            font.pixelSize: 17
            color: ThemeProvider.theme.colors.textSecondary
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
