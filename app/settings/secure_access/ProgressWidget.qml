import QtQuick
import QtQuick.Controls

// While in progress, a dimmed barrier over the content that takes every tap, with a spinner.
Rectangle {
    id: overlay
    property bool inProgress: false

    objectName: "progressOverlay"
    anchors.fill: parent
    z: 10
    visible: inProgress
    color: Qt.rgba(0, 0, 0, 0.3)

    MouseArea {
        anchors.fill: parent
        preventStealing: true
    }
    BusyIndicator {
        anchors.centerIn: parent
        running: overlay.inProgress
    }
}
