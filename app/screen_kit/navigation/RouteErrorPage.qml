import QtQuick

// What a route shows when its screen could not be built.
Rectangle {
    id: page
    objectName: "routeErrorPage"
    property string routeName
    property string message

    color: "#d32f2f"

    Text {
        anchors.fill: parent
        anchors.margins: 24
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        color: "#ffff00"
        font.pixelSize: 14
        font.family: "monospace"
        text: page.routeName + "\n\n" + page.message
    }
}
