import QtQuick

Rectangle {
    color: "white"
    Text {
        anchors.centerIn: parent
        text: "Floor"
        font.pixelSize: 24
    }
    Component.onCompleted: firstFrame.pageCompleted()
}
