pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// Shows the navigator's stack: pages on a page stack (sliding in from the right, or up from
// the bottom for full-screen dialogs), dialogs in a layer above them.
Item {
    id: view

    // A route's page and its properties as the page stack takes them; a page that does not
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

    PageStack {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        // Under a dialog the keyboard's Tab stays in the dialog.
        enabled: dialogLayer.count === 0
    }

    // Esc is the desktop's back gesture. It closes the topmost thing only: an open menu or
    // sheet first (the page under it stays), then a dialog, else it leaves the page.
    Shortcut {
        // StandardKey is Qt Gui's, which the linter here does not know.
        sequence: StandardKey.Cancel // qmllint disable unqualified
        context: Qt.WindowShortcut
        onActivated: view.back()
        // An open popup listens for Esc too.
        onActivatedAmbiguously: view.back()
    }
    function back() {
        if (!PopupLayer.closeTop(view))
            Navigator.handleBack()
    }

    // The home page (the splash) stands where a phone's launch screen is: the first screen
    // takes its place at once, not with a slide over a blank page.
    property int homeRouteId: -1

    // The back-swipe from the left edge; the navigator refuses it for full-screen dialogs.
    // Touch only: a mouse has Esc, and a mouse press here would keep a click on the page
    // under the edge (a caret before the first letter) from ever landing.
    Item {
        objectName: "backSwipeArea"
        width: 20
        height: parent.height
        DragHandler {
            target: null
            acceptedDevices: PointerDevice.TouchScreen
            yAxis.enabled: false
            onActiveChanged: if (!active && translation.x > view.width / 3) Navigator.handleBack()
        }
    }

    // Menus and sheets too hand the focus back to the control that opened them.
    FocusReturn {
        id: focusReturn
    }

    Repeater {
        id: dialogLayer
        objectName: "dialogLayer"
        model: Navigator.dialogs
        // The keyboard goes back to the control that opened a dialog when it closes.
        onItemAdded: (index, item) => focusReturn.opened(item)
        delegate: Item {
            id: dialogSlot
            required property int index
            required property int routeId
            required property url url
            required property var initialProperties
            anchors.fill: view
            enabled: index === dialogLayer.count - 1

            Rectangle {
                objectName: "dialogBarrier"
                anchors.fill: parent
                color: ThemeProvider.theme.colors.scrim
                MouseArea {
                    anchors.fill: parent
                    onClicked: Navigator.dismissDialog(dialogSlot.routeId)
                }
            }
            Loader {
                objectName: "dialogLoader"
                anchors.centerIn: parent
                Component.onCompleted: setSource(dialogSlot.url, dialogSlot.initialProperties)
                // The keyboard starts at the dialog's first control, or inside the one it names
                // as its safe answer.
                onLoaded: {
                    const within = (p, outer) => {
                        for (; p; p = p.parent)
                            if (p === outer)
                                return true
                        return false
                    }
                    const target = item.initialFocus ? item.initialFocus : item
                    let next = item.nextItemInFocusChain(true)
                    for (let i = 0; next && i < 100 && within(next, item); ++i) {
                        if (within(next, target))
                            return next.forceActiveFocus(Qt.TabFocusReason)
                        next = next.nextItemInFocusChain(true)
                    }
                }
            }
        }
    }

    Connections {
        target: Navigator
        function onHomeSet(routeId, url, properties) {
            view.homeRouteId = routeId
            stack.clear()
            stack.push(...view.page(routeId, url, properties), false)
        }
        function onPagePushed(routeId, url, properties, fullscreenDialog) {
            stack.slideUp = fullscreenDialog
            stack.push(...view.page(routeId, url, properties))
        }
        function onPagePopped(routeId, fullscreenDialog) {
            stack.slideUp = fullscreenDialog
            stack.pop()
        }
        function onPageReplaced(oldRouteId, routeId, url, properties, fullscreenDialog) {
            stack.slideUp = fullscreenDialog
            stack.replace(stack.depth - 1, ...view.page(routeId, url, properties), oldRouteId !== view.homeRouteId)
        }
        function onPagePushedAndRemovedUntil(keptPageCount, routeId, url, properties, fullscreenDialog) {
            stack.slideUp = fullscreenDialog
            stack.replace(keptPageCount, ...view.page(routeId, url, properties))
        }
    }
}
