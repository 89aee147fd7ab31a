import QtQuick

// A plain answer for the developer: black text in a white rounded box.
Rectangle {
    id: box
    property string text
    objectName: "dialog:debugMessage"
    // Centred by the dialog layer, as wide as the text needs within the screen.
    readonly property Item area: parent && parent.parent ? parent.parent : null
    width: Math.min(message.implicitWidth, area ? area.width - 80 : 280) + 40
    height: message.height + 40
    radius: 8
    color: "white"

    MouseArea { anchors.fill: parent }
    Text {
        id: message
        objectName: "dialogText"
        x: 20
        y: 20
        width: box.width - 40
        wrapMode: Text.Wrap
        text: box.text
        font.pixelSize: 14
        color: "black"
    }
}
