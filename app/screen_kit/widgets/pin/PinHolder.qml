pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit

// Four dots, filled as far as digits are typed.
Row {
    id: root

    required property PinController controller
    property color dotColor: ThemeNotifier.value.colors.primary

    Repeater {
        model: root.controller ? root.controller.pinLength : 4

        Item {
            required property int index
            objectName: "pinDot" + index
            readonly property bool filled: root.controller !== null && index < root.controller.length
            // 6 inside, 12 around: a 12-wide dot in a 36-wide cell.
            width: 36
            height: 36

            Rectangle {
                anchors.centerIn: parent
                width: 12
                height: 12
                radius: 6
                border.width: 1
                border.color: root.dotColor
                color: parent.filled ? root.dotColor : "transparent"
                Behavior on color { ColorAnimation { duration: 50 } }
            }
        }
    }
}
