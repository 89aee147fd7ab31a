import QtQuick
import Plinth.Ui

// A card of the insights tab: rounded corners, a divider-coloured border, an optional title
// and its content.
Rectangle {
    id: card
    property string title
    property real horizontalPadding: 16
    property real bottomPadding: 16
    default property alias content: body.data

    implicitHeight: column.height
    height: visible ? implicitHeight : 0
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: ThemeProvider.theme.colors.stroke

    Column {
        id: column
        width: parent.width
        Item {
            visible: card.title !== ""
            width: parent.width
            height: visible ? titleText.height + 16 : 0
            Text {
                id: titleText
                objectName: "cardTitle"
                x: 16
                y: 16
                width: parent.width - 32
                text: card.title
                font: ThemeProvider.theme.subtitle2SemiBold.font
                color: ThemeProvider.theme.subtitle2SemiBold.color
                elide: Text.ElideRight
            }
        }
        Item {
            width: parent.width
            height: body.childrenRect.height + 16 + card.bottomPadding
            Item {
                id: body
                x: card.horizontalPadding
                y: 16
                width: parent.width - 2 * card.horizontalPadding
                height: childrenRect.height
            }
        }
    }
}
