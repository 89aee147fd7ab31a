import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The frame of every dialog: a rounded card centred over the barrier, 16 from the sides, that
// moves up out of the keyboard's way (never above the top of the area). The body never sees
// the keyboard; only the frame reacts to it.
Item {
    id: frame
    default property alias body: bodyHolder.data
    property bool noPadding: false
    // "standard" (message dialogs) or "expo" (dialogs with a text field).
    property string curve: "standard"
    property string dialogName
    // Where the keyboard starts (else at the first control): a question that can discard or
    // quit names its safe answer, so that Return alone never throws work away.
    property Item initialFocus: null
    readonly property alias bottomPadding: clearance.bottomPadding
    readonly property alias card: card

    // Closes this dialog with a value (positive button) or without one, whatever page opened
    // above it meanwhile.
    function close(value) { Navigator.closeDialog(routeId, value) }
    function cancel() { Navigator.closeDialog(routeId) }

    // The dialog fills the area the navigator gives its dialogs.
    readonly property var area: parent && parent.parent ? parent.parent : null
    readonly property int routeId: area && area.routeId !== undefined ? area.routeId : 0
    objectName: "dialog:" + dialogName
    width: area ? area.width : 0
    height: area ? area.height : 0

    DiaryCustomDialogState {
        id: clearance
        availableHeight: frame.height
        keyboardInset: ViewInsets.keyboardInset
    }

    Item {
        id: centring
        width: parent.width
        height: parent.height - padding
        property real padding: clearance.bottomPadding
        Behavior on padding {
            NumberAnimation {
                duration: 100
                easing.type: Easing.Bezier
                easing.bezierCurve: frame.curve === "expo" ? [0.19, 1.0, 0.22, 1.0, 1, 1] : [0.4, 0.0, 0.2, 1.0, 1, 1]
            }
        }

        Rectangle {
            id: card
            objectName: "dialogCard"
            x: 16
            width: parent.width - 32
            height: bodyHolder.childrenRect.height + (frame.noPadding ? 0 : 48)
            anchors.verticalCenter: parent.verticalCenter
            radius: 16
            color: ThemeProvider.theme.colors.backgroundFloor2
            onHeightChanged: if (height > 0 && bodyHolder.children.length > 0) measureLater.restart()

            // Taps on the card never reach the barrier.
            MouseArea { anchors.fill: parent }

            Item {
                id: bodyHolder
                x: frame.noPadding ? 0 : 24
                y: frame.noPadding ? 0 : 24
                width: parent.width - (frame.noPadding ? 0 : 48)
                height: childrenRect.height
            }
        }
    }

    // After the first laid-out frame, the card's height is recorded once.
    Timer {
        id: measureLater
        interval: 0
        onTriggered: clearance.measure(card.height)
    }
}
