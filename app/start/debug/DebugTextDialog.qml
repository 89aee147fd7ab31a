import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A developer's look at a long text (the entry index, the pending notifications).
DiaryCustomDialog {
    id: frame
    property string title
    property string text
    dialogName: "debugText"

    Column {
        width: parent.width
        spacing: 12
        Text {
            objectName: "dialogTitle"
            width: parent.width
            text: frame.title
            font.family: "Nunito"
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: ThemeProvider.theme.colors.textPrimary
        }
        Rectangle {
            width: parent.width
            height: Math.min(body.implicitHeight + 48, 420)
            color: "#9e9e9e"
            Flickable {
                anchors.fill: parent
                anchors.margins: 24
                contentHeight: body.implicitHeight
                clip: true
                Text {
                    id: body
                    objectName: "dialogText"
                    width: parent.width
                    wrapMode: Text.WrapAnywhere
                    text: frame.text
                    font.pixelSize: 10
                    color: "black"
                }
            }
        }
    }
}
