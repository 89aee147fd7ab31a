import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The note screen's and photo viewer's top bar: leading icon, middle views, action row. With
// animateActions, a new actionsKey slides the new row in from the right while the old slides out.
Rectangle {
    id: bar
    property string leadingAssetName: "assets/common/close_icon.svg"
    property color backgroundColor: "transparent"
    property string actionsKey
    property bool animateActions: false
    property alias middle: middleRow.data
    property Component actions
    signal leadingTapped()

    width: parent ? parent.width : 0
    height: 56
    color: backgroundColor.a > 0 ? backgroundColor : ThemeProvider.theme.colors.backgroundFloor2

    DiaryIcon {
        id: leading
        objectName: "btn:leading"
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        assetName: bar.leadingAssetName
        accessibleName: Texts.back
        tint: ThemeProvider.theme.colors.textPrimary
        onTapped: bar.leadingTapped()
    }
    Row {
        id: middleRow
        anchors.left: leading.right
        anchors.verticalCenter: parent.verticalCenter
    }

    Item {
        id: actionArea
        objectName: "appBarActions"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: current ? current.width : 0
        clip: false
        property Item current: null

        function swap() {
            // A row still leaving goes at once, and one still arriving leaves from where it is,
            // so that quick changes leave no row stuck half way.
            if (slideOut.running) {
                slideOut.stop()
                if (slideOut.target)
                    slideOut.target.destroy()
            }
            slideIn.stop()
            const old = current
            current = bar.actions ? bar.actions.createObject(actionArea, { objectName: "actions:" + bar.actionsKey }) : null
            if (current) {
                current.anchors.right = actionArea.right
                current.anchors.verticalCenter = actionArea.verticalCenter
            }
            if (!old)
                return
            // A row that showed nothing has nothing to slide out: its bindings may show it by now
            // (the edit row's Done appears with the text that changed the key).
            if (!bar.animateActions || old.width === 0) { old.destroy(); return }
            if (current) {
                current.opacity = 0
                current.anchors.rightMargin = -current.width
                slideIn.target = current
                slideIn.restart()
            }
            old.anchors.right = undefined
            old.x = actionArea.width - old.width
            slideOut.target = old
            slideOut.from = old.x
            slideOut.to = old.x + old.width
            slideOut.restart()
        }

        ParallelAnimation {
            id: slideIn
            property Item target
            NumberAnimation { target: slideIn.target; property: "anchors.rightMargin"; to: 0; duration: 400; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1, 1] }
            NumberAnimation { target: slideIn.target; property: "opacity"; to: 1; duration: 400; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1, 1] }
        }
        ParallelAnimation {
            id: slideOut
            property Item target
            property real from
            property real to
            NumberAnimation { target: slideOut.target; property: "x"; from: slideOut.from; to: slideOut.to; duration: 400; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1, 1] }
            NumberAnimation { target: slideOut.target; property: "opacity"; to: 0; duration: 400; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1, 1] }
            onFinished: if (slideOut.target) slideOut.target.destroy()
        }
    }
    onActionsKeyChanged: actionArea.swap()
    Component.onCompleted: actionArea.swap()
}
