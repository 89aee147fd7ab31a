import QtQuick

// The root page until the app root takes its place.
Rectangle {
    id: root
    objectName: "rootPage"
    color: "#fdf6f0"

    Column {
        anchors.centerIn: parent
        spacing: 12

        Text {
            objectName: "appTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Penwick"
            font.pixelSize: 34
            font.bold: true
            color: "#5b3a29"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Your private diary"
            font.pixelSize: 16
            color: "#8c6b5a"
        }
    }
}
