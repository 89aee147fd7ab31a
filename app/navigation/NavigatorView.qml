import QtQuick
import QtQuick.Controls
import Diary
import Plinth.Ui

// Shows the navigator's stack: pages on a StackView (sliding in from the right, or up from
// the bottom for full-screen dialogs), dialogs in a layer above them.
Item {
    id: view

    readonly property alias stackView: stack
    readonly property int transitionMs: 350
    // Whether the page of the running transition is a full-screen dialog.
    property bool slideUp: false
    property var pages: ({})
    // Initial properties of the open dialogs by route id (a ListModel would turn them into models).
    property var dialogProperties: ({})

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent

        pushEnter: Transition {
            NumberAnimation { property: "x"; from: view.slideUp ? 0 : stack.width; to: 0; duration: view.transitionMs; easing.type: Easing.OutCubic }
            NumberAnimation { property: "y"; from: view.slideUp ? stack.height : 0; to: 0; duration: view.transitionMs; easing.type: Easing.OutCubic }
        }
        pushExit: Transition {
            NumberAnimation { property: "x"; from: 0; to: view.slideUp ? 0 : -stack.width / 3; duration: view.transitionMs; easing.type: Easing.OutCubic }
        }
        popEnter: Transition {
            NumberAnimation { property: "x"; from: view.slideUp ? 0 : -stack.width / 3; to: 0; duration: view.transitionMs; easing.type: Easing.OutCubic }
        }
        popExit: Transition {
            NumberAnimation { property: "x"; from: 0; to: view.slideUp ? 0 : stack.width; duration: view.transitionMs; easing.type: Easing.OutCubic }
            NumberAnimation { property: "y"; from: 0; to: view.slideUp ? stack.height : 0; duration: view.transitionMs; easing.type: Easing.OutCubic }
        }
        replaceEnter: stack.pushEnter
        replaceExit: stack.pushExit
    }

    // The back-swipe from the left edge; the navigator refuses it for full-screen dialogs.
    Item {
        objectName: "backSwipeArea"
        width: 20
        height: parent.height
        DragHandler {
            target: null
            yAxis.enabled: false
            onActiveChanged: if (!active && translation.x > view.width / 3) Navigator.popByGesture()
        }
    }

    ListModel {
        id: dialogs
    }

    Repeater {
        objectName: "dialogLayer"
        model: dialogs
        delegate: Item {
            required property int routeId
            required property url url
            anchors.fill: view

            Rectangle {
                objectName: "dialogBarrier"
                anchors.fill: parent
                color: ThemeProvider.theme.colors.scrim
                MouseArea {
                    anchors.fill: parent
                    onClicked: Navigator.dismissDialog(routeId)
                }
            }
            Loader {
                anchors.centerIn: parent
                Component.onCompleted: setSource(url, view.dialogProperties[routeId] || {})
            }
        }
    }

    Connections {
        target: Navigator
        function onHomeSet(routeId, url, properties) {
            dialogs.clear()
            view.dialogProperties = {}
            stack.clear(StackView.Immediate)
            view.pages = {}
            view.pages[routeId] = stack.push(url, properties, StackView.Immediate)
        }
        function onPagePushed(routeId, url, properties, fullscreenDialog) {
            view.slideUp = fullscreenDialog
            view.pages[routeId] = stack.push(url, properties)
        }
        function onPagePopped(routeId, fullscreenDialog) {
            view.slideUp = fullscreenDialog
            stack.pop()
            delete view.pages[routeId]
        }
        function onPageReplaced(oldRouteId, routeId, url, properties, fullscreenDialog) {
            view.slideUp = fullscreenDialog
            delete view.pages[oldRouteId]
            view.pages[routeId] = stack.replace(url, properties)
        }
        function onPagePushedAndRemovedUntil(keptRouteId, routeId, url, properties, fullscreenDialog) {
            view.slideUp = fullscreenDialog
            const kept = view.pages[keptRouteId]
            view.pages[routeId] = kept ? stack.replace(stack.get(kept.StackView.index + 1), url, properties)
                                       : stack.replace(null, url, properties)
        }
        function onDialogShown(routeId, url, properties, barrierDismissible) {
            view.dialogProperties[routeId] = properties
            dialogs.append({ routeId: routeId, url: url })
        }
        function onDialogClosed(routeId) {
            for (let i = 0; i < dialogs.count; ++i) {
                if (dialogs.get(i).routeId === routeId) {
                    dialogs.remove(i)
                    delete view.dialogProperties[routeId]
                    return
                }
            }
        }
    }
}
