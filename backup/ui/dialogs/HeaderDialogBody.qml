import QtQuick
import Diary.Backup

// Header band, then title, description and the buttons with 24 around.
Column {
    id: body
    property alias header: headerHolder.data
    property string title
    property string description
    default property alias content: extra.data
    property alias buttons: buttonHolder.data

    width: parent ? parent.width : 0
    Item { id: headerHolder; width: parent.width; height: childrenRect.height }
    Column {
        x: 24
        width: parent.width - 48
        topPadding: 24
        bottomPadding: 24
        spacing: 8
        BackupText {
            objectName: "dialogTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            styleName: "h5SemiBold"
            text: body.title
        }
        BackupText {
            objectName: "dialogText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            styleName: "subtitle1"
            text: body.description
            visible: text !== ""
        }
        Column { id: extra; width: parent.width; spacing: 4 }
        Item { width: 1; height: 16 }
        Item { id: buttonHolder; width: parent.width; height: childrenRect.height }
    }
}
