import QtQuick
import Plinth.Ui

// The kit's call-to-action button. It shrinks slightly and takes a shade while pressed, and
// ignores taps within 750 ms of the last one that counted.
Item {
    id: button
    // "small", "small2" or "large".
    property string size: "small"
    // "positive", "neutral" or "negative".
    property string type: "positive"
    property string text
    // Replaces the type's colour when set.
    property color backgroundColor: "transparent"
    property bool isEnabled: true
    readonly property alias isPressed: state.isPressed

    signal pressed()

    readonly property var buttonStyle: {
        ThemeProvider.theme; // follows theme switches
        return state.style(type, size, backgroundColor.a > 0 ? backgroundColor : Qt.rgba(0, 0, 0, 0))
    }

    implicitHeight: buttonStyle.height
    implicitWidth: 200

    AnimatedRoundedButtonState {
        id: state
        isEnabled: button.isEnabled
        onPressed: button.pressed()
    }

    AnimatedRoundedButtonContainer {
        objectName: "buttonBody"
        anchors.fill: parent
        containerHeight: button.buttonStyle.height
        isPressed: state.isPressed
        color: button.buttonStyle.color
        strokeColor: button.buttonStyle.strokeColor.valid ? button.buttonStyle.strokeColor : "transparent"
        opacity: button.isEnabled ? 1 : 0.4

        Text {
            id: label
            objectName: "buttonLabel"
            anchors.centerIn: parent
            width: parent.width - 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: button.text
            font: button.buttonStyle.labelStyle.font
            color: button.buttonStyle.labelStyle.color
            lineHeight: lineCount > 1 ? 0.95 : 1
            // 0.3 px smaller while pressed.
            scale: state.isPressed ? (font.pixelSize - 0.3) / font.pixelSize : 1
        }
    }

    AnimatedRoundedButtonContainer {
        objectName: "pressShade"
        anchors.fill: parent
        containerHeight: button.buttonStyle.height
        isPressed: state.isPressed
        color: state.isPressed ? button.buttonStyle.pressedOverlayColor : "transparent"
    }

    KeyboardFocus {
        name: button.text
        enabled: button.isEnabled
        radius: button.buttonStyle.height / 2
        onActivated: button.pressed()
    }

    MouseArea {
        objectName: "buttonTouchArea"
        anchors.fill: parent
        enabled: button.isEnabled
        // A press dragged off the button is cancelled for good.
        property bool cancelled: false
        onPressed: { cancelled = false; state.touchDown() }
        onExited: if (pressed) { cancelled = true; state.touchCancel() }
        onCanceled: state.touchCancel()
        onReleased: if (!cancelled) state.touchUp()
    }
}
