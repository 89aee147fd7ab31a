pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The numeric keypad: 1-9, then clear, 0 and delete, in four rows of three.
Item {
    id: root

    required property PinController controller
    property color textColor: ThemeProvider.theme.colors.textPrimary

    readonly property real padding: 8
    readonly property real aspectRatio: 1.25

    implicitWidth: 300
    implicitHeight: implicitWidth / aspectRatio + 2 * padding

    // With the keyboard focus: the digit keys (main row or keypad) type, Backspace deletes.
    Keys.onPressed: (event) => {
        if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9
                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
            root.controller.addSymbol(String(event.key - Qt.Key_0))
            event.accepted = true
        } else if (event.key === Qt.Key_Backspace) {
            root.controller.deleteSymbol()
            event.accepted = true
        }
    }

    // The keys are inline components, which do not see this file's ids: what they need of the
    // keyboard is set on each.
    component KeyboardNumberButton: KeyArea {
        id: numberKey
        required property string number
        property PinController controller
        objectName: "pinKey" + number
        name: number
        onTapped: numberKey.controller.addSymbol(numberKey.number)

        Text {
            anchors.centerIn: parent
            text: numberKey.number
            color: numberKey.textColor
            font.pixelSize: 24
            font.weight: Font.DemiBold
            font.family: ThemeProvider.theme.baseTextStyle.font.family
        }
    }

    component KeyboardIconButton: KeyArea {
        id: iconKey
        required property string iconPath
        PinIcon {
            anchors.centerIn: parent
            width: 24
            height: 24
            source: iconKey.iconPath
            color: iconKey.textColor
        }
    }

    // A cell with a round ink highlight (black, 12 %) while pressed. Tab reaches it, the arrows
    // move over the grid, Return and Space press it.
    component KeyArea: Item {
        id: area
        property alias name: keys.name
        // The grid the arrow keys move over.
        property Item focusGroup
        property color textColor
        signal tapped()

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(area.width, area.height)
            height: width
            radius: width / 2
            color: Qt.rgba(0, 0, 0, 0.12)
            opacity: tap.pressed ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
        TapHandler {
            id: tap
            onTapped: area.tapped()
        }
        KeyboardFocus {
            id: keys
            group: area.focusGroup
            verticalArrows: true
            rowLength: 3
            anchors.fill: undefined
            anchors.centerIn: parent
            width: Math.min(area.width, area.height)
            height: width
            radius: width / 2
            onActivated: area.tapped()
        }
    }

    Grid {
        id: grid
        // The largest 1.25:1 grid that fits, centred, with 8 above and below.
        readonly property real gridWidth: Math.max(0, Math.min(root.width, (root.height - 2 * root.padding) * root.aspectRatio))
        readonly property real cellWidth: width / 3
        readonly property real cellHeight: height / 4
        width: gridWidth
        height: gridWidth / root.aspectRatio
        anchors.centerIn: parent
        columns: 3

        Repeater {
            model: 9
            KeyboardNumberButton {
                required property int index
                number: String(index + 1)
                controller: root.controller
                focusGroup: grid
                textColor: root.textColor
                width: grid.cellWidth
                height: grid.cellHeight
            }
        }
        KeyboardIconButton {
            objectName: "pinKeyClear"
            focusGroup: grid
            textColor: root.textColor
            width: grid.cellWidth
            height: grid.cellHeight
            iconPath: "qrc:/qt/qml/Diary/assets/pin_screen/clear_pin_code.svg"
            name: Texts.clear
            onTapped: root.controller.clear()
        }
        KeyboardNumberButton {
            number: "0"
            controller: root.controller
            focusGroup: grid
            textColor: root.textColor
            width: grid.cellWidth
            height: grid.cellHeight
        }
        KeyboardIconButton {
            objectName: "pinKeyDelete"
            focusGroup: grid
            textColor: root.textColor
            width: grid.cellWidth
            height: grid.cellHeight
            iconPath: "qrc:/qt/qml/Diary/assets/pin_screen/backspace_pin_code.svg"
            name: Texts.delete_
            onTapped: root.controller.deleteSymbol()
        }
    }
}
