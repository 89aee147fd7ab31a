import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A picker arrow: one step per tap; held, a step every 40 ms until released (or until the
// arrow goes away: the repeat timer is the arrow's own).
Item {
    id: arrow
    property string assetName
    property real pictureSize: 24
    // What a step does, for screen readers.
    property string accessibleName
    // Off where the value itself takes the keyboard's steps.
    property alias tabStop: keys.activeFocusOnTab
    signal step()
    readonly property alias repeating: logic.repeating

    width: pictureSize + 16
    height: pictureSize + 16

    ArrowButtonState {
        id: logic
        onStep: arrow.step()
    }

    Rectangle {
        objectName: "arrowInk"
        anchors.fill: parent
        radius: width / 2
        color: ThemeProvider.theme.colors.highlight
        opacity: touch.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    DiarySvgPicture {
        x: 8
        y: 8
        width: arrow.pictureSize
        height: arrow.pictureSize
        assetName: arrow.assetName
        color: AppThemeState.theme.colors.primaryVariant
    }
    MouseArea {
        id: touch
        objectName: "arrowTouchArea"
        anchors.fill: parent
        pressAndHoldInterval: 500
        property bool held: false
        onPressed: held = false
        onPressAndHold: { held = true; logic.longPressStarted() }
        onReleased: logic.longPressEnded()
        onCanceled: logic.longPressEnded()
        onClicked: if (!held) logic.tap()
    }
    KeyboardFocus {
        id: keys
        name: arrow.accessibleName
        radius: width / 2
        onActivated: logic.tap()
    }
}
