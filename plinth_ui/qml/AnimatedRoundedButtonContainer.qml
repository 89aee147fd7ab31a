import QtQuick

// The box of an AnimatedRoundedButton: full width, `height` high, with a rounded inner box
// that shrinks by 2 px while pressed.
Item {
    id: container
    property real containerHeight: 42
    property bool isPressed: false
    property color color: "transparent"
    // Transparent: no border.
    property color strokeColor: "transparent"
    default property alias content: inner.data

    implicitHeight: containerHeight

    Rectangle {
        id: inner
        anchors.centerIn: parent
        width: Math.max(0, container.width - 8 - (container.isPressed ? 2 : 0))
        height: container.containerHeight - (container.isPressed ? 2 : 0)
        radius: 8
        color: container.color
        border.width: container.strokeColor.a > 0 ? 1 : 0
        border.color: container.strokeColor

        Behavior on width { NumberAnimation { duration: 40; easing.type: Easing.Linear } }
        Behavior on height { NumberAnimation { duration: 40; easing.type: Easing.Linear } }
        Behavior on color { ColorAnimation { duration: 40; easing.type: Easing.Linear } }
    }
}
