import QtQuick
import QtQuick.Templates as T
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

    // A route's page and its properties as the StackView takes them; a page that does not
    // load gives way to the error page the navigator hands back.
    function page(routeId, url, properties) {
        const component = Qt.createComponent(url)
        const error = component.status === Component.Error ? component.errorString() : ""
        component.destroy()
        if (!error)
            return [url, properties]
        const shown = Navigator.pageLoadFailed(routeId, error)
        return [shown.url, shown.properties]
    }

    T.StackView {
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

    // Esc is the desktop's back gesture.
    Shortcut {
        sequence: StandardKey.Cancel
        context: Qt.WindowShortcut
        onActivated: Navigator.handleBack()
    }

    // The back-swipe from the left edge; the navigator refuses it for full-screen dialogs.
    Item {
        objectName: "backSwipeArea"
        width: 20
        height: parent.height
        DragHandler {
            target: null
            yAxis.enabled: false
            onActiveChanged: if (!active && translation.x > view.width / 3) Navigator.handleBack()
        }
    }

    Repeater {
        objectName: "dialogLayer"
        model: Navigator.dialogs
        delegate: Item {
            required property int routeId
            required property url url
            required property var initialProperties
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
                objectName: "dialogLoader"
                anchors.centerIn: parent
                Component.onCompleted: setSource(url, initialProperties)
            }
        }
    }

    Connections {
        target: Navigator
        function onHomeSet(routeId, url, properties) {
            stack.clear(T.StackView.Immediate)
            stack.push(...view.page(routeId, url, properties), T.StackView.Immediate)
        }
        function onPagePushed(routeId, url, properties, fullscreenDialog) {
            view.slideUp = fullscreenDialog
            stack.push(...view.page(routeId, url, properties))
        }
        function onPagePopped(routeId, fullscreenDialog) {
            view.slideUp = fullscreenDialog
            stack.pop()
        }
        function onPageReplaced(oldRouteId, routeId, url, properties, fullscreenDialog) {
            view.slideUp = fullscreenDialog
            stack.replace(...view.page(routeId, url, properties))
        }
        function onPagePushedAndRemovedUntil(keptPageCount, routeId, url, properties, fullscreenDialog) {
            view.slideUp = fullscreenDialog
            const firstGone = keptPageCount > 0 ? stack.get(keptPageCount) : null
            stack.replace(firstGone, ...view.page(routeId, url, properties))
        }
    }
}
