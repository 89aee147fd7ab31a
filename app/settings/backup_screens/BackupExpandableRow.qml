import QtQuick
import Plinth.Ui

// A settings row that shows a value and opens to its editor below; it starts closed.
Column {
    id: row
    property string title
    property string valueText
    property bool expanded: false
    default property alias content: holder.data

    width: parent ? parent.width : 0

    Item {
        width: parent.width
        height: 56
        Text {
            objectName: "rowTitle"
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            font: ThemeProvider.theme.subtitle1.font
            color: ThemeProvider.theme.colors.textPrimary
        }
        Text {
            objectName: "rowValue"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: row.valueText
            font: ThemeProvider.theme.subtitle1.font
            color: ThemeProvider.theme.colors.primary
        }
        MouseArea {
            objectName: "rowTouchArea"
            anchors.fill: parent
            onClicked: row.expanded = !row.expanded
        }
        KeyboardFocus {
            name: row.title + ", " + row.valueText
            checkable: true
            checked: row.expanded
            radius: 0
            onActivated: row.expanded = !row.expanded
        }
    }
    Item {
        id: holder
        objectName: "rowContent"
        width: parent.width
        height: row.expanded && children.length > 0 ? children[0].implicitHeight + 8 : 0
        visible: row.expanded
        clip: true
    }
}
