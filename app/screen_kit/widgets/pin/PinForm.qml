import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The PIN entry form: title, dots and forgot link; the biometric key when offered; the keypad.
// The owning screen decides what four typed digits mean by listening to the controller.
Item {
    id: root

    property string title
    required property PinController controller
    property bool recoveryEmailEnabled: false
    property bool biometricEnabled: false

    signal forgotPinTapped()
    signal biometricTapped()

    // The form on screen takes the typed digits and Backspace (the desktop's keypad).
    property bool takesKeys: visible
    function takeKeys() { if (takesKeys) keyboard.forceActiveFocus() }
    // A hidden item keeps its focus: the keypad lets go, so keys do not type into a form not shown.
    onTakesKeysChanged: {
        if (takesKeys)
            Qt.callLater(root.takeKeys)
        else
            keyboard.focus = false
    }
    Component.onCompleted: Qt.callLater(root.takeKeys)

    property color textColor: ThemeProvider.theme.colors.textPrimary
    property color linkColor: ThemeProvider.theme.colors.textSecondary
    property color pressedLinkColor: ThemeNotifier.value.colors.primary
    property color biometricKeyColor: ThemeProvider.theme.colors.stroke

    // Flex shares of the height below the 16-point gap: 7 upper, 4 biometric, 13 keypad.
    readonly property real gap: 16
    readonly property int flexTotal: 7 + (biometricEnabled ? 4 : 0) + 13
    readonly property real unit: Math.max(0, height - gap) / flexTotal

    Item {
        id: upper
        y: root.gap
        width: root.width
        height: 7 * root.unit

        // The three children with the free space spread evenly around each.
        readonly property real space: Math.max(0, height - titleText.height - holder.height - forgot.height) / 6

        Text {
            id: titleText
            objectName: "pinTitle"
            y: upper.space
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            color: root.textColor
            font: ThemeProvider.theme.h5SemiBold.font
        }
        PinHolder {
            id: holder
            y: titleText.y + titleText.height + 2 * upper.space
            anchors.horizontalCenter: parent.horizontalCenter
            controller: root.controller
        }
        Item {
            id: forgot
            objectName: "pinForgotLink"
            y: holder.y + holder.height + 2 * upper.space
            anchors.horizontalCenter: parent.horizontalCenter
            width: forgotText.implicitWidth + 32
            height: forgotText.implicitHeight + 32
            // Invisible and inert without a recovery e-mail, but still taking its place.
            opacity: root.recoveryEmailEnabled ? 1 : 0
            enabled: root.recoveryEmailEnabled

            property bool pressed: false
            Text {
                id: forgotText
                anchors.centerIn: parent
                text: Texts.forgotPin
                color: forgot.pressed ? root.pressedLinkColor : root.linkColor
                font.family: ThemeProvider.theme.baseTextStyle.font.family
                font.pixelSize: 14
            }
            Timer {
                id: releaseDelay
                interval: 120
                onTriggered: forgot.pressed = false
            }
            TapHandler {
                onPressedChanged: {
                    if (pressed)
                        forgot.pressed = true
                    else
                        releaseDelay.restart()
                }
                onTapped: root.forgotPinTapped()
            }
            KeyboardFocus {
                name: Texts.forgotPin
                role: Accessible.Link
                activeFocusOnTab: forgot.enabled
                onActivated: root.forgotPinTapped()
            }
        }
    }

    Item {
        id: biometricArea
        y: upper.y + upper.height
        width: root.width
        height: root.biometricEnabled ? 4 * root.unit : 0
        visible: root.biometricEnabled

        Rectangle {
            objectName: "pinBiometricKey"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            width: 70
            height: 70
            radius: 35
            color: root.biometricKeyColor

            PinIcon {
                anchors.centerIn: parent
                width: 46
                height: 46
                source: "qrc:/qt/qml/Diary/assets/pin_screen/biometric_icon.svg"
                color: root.textColor
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Qt.rgba(0, 0, 0, 0.12)
                opacity: biometricTap.pressed ? 1 : 0
            }
            TapHandler {
                id: biometricTap
                enabled: root.biometricEnabled
                onTapped: root.biometricTapped()
            }
            KeyboardFocus {
                name: Texts.useBiometric
                radius: width / 2
                activeFocusOnTab: root.biometricEnabled
                onActivated: root.biometricTapped()
            }
        }
    }

    Item {
        id: lower
        y: biometricArea.y + biometricArea.height
        width: root.width
        height: 13 * root.unit

        PinKeyboard {
            id: keyboard
            objectName: "pinKeyboard"
            anchors.centerIn: parent
            width: parent.width * 0.8
            height: parent.height
            controller: root.controller
            textColor: root.textColor
        }
    }
}
