import QtQuick
import Plinth.Ui

// Makes its parent a control the keyboard and screen readers reach: Tab stops on it in reading
// order, Return and Space press it, a ring marks it while it has the focus, and it is named for
// assistive technology. Within a group (a row of choices, a list) the arrow keys move between
// its members.
Item {
    id: target
    // What the control is called: its visible text, or what its icon means.
    property string name
    property int role: Accessible.Button
    property bool checkable: false
    property bool checked: false
    // The members of one group share this (any object, usually their row or list).
    property var group: null
    // Left and Right move within the group; Up and Down too when set (a list, a grid), by a
    // whole row of a grid.
    property bool verticalArrows: false
    property int rowLength: 1
    property real radius: 8
    signal activated()

    anchors.fill: parent
    activeFocusOnTab: true
    z: 1000

    Accessible.role: role
    Accessible.name: name
    Accessible.focusable: true
    Accessible.focused: activeFocus
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.onPressAction: target.activated()
    Accessible.onToggleAction: target.activated()

    // The group member `step` places away in the focus chain, if there is one.
    function neighbour(step) {
        if (!group)
            return null
        let item = target
        for (let i = 0; i < 200; ++i) {
            item = item.nextItemInFocusChain(step > 0)
            if (!item || item === target)
                return null
            if (item.group === target.group && item.activated !== undefined)
                return item
        }
        return null
    }
    function move(step, count) {
        let next = target
        for (let i = 0; i < count && next; ++i)
            next = next.neighbour(step)
        if (next)
            next.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason)
        return next !== null
    }
    // A control scrolled out of its list is brought into view when it takes the focus.
    function reveal() {
        for (let p = target.parent; p; p = p.parent) {
            if (p.contentY === undefined || p.contentHeight === undefined || p.flicking === undefined)
                continue
            const box = target.mapToItem(p.contentItem, 0, 0, target.width, target.height)
            const top = p.originY !== undefined ? p.originY : 0
            const bottom = Math.max(top, p.contentHeight + top - p.height)
            if (box.y < p.contentY)
                p.contentY = Math.max(top, box.y - 8)
            else if (box.y + box.height > p.contentY + p.height)
                p.contentY = Math.min(bottom, box.y + box.height - p.height + 8)
            return
        }
    }
    onActiveFocusChanged: if (activeFocus) reveal()

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            if (!event.isAutoRepeat)
                target.activated()
        } else if (event.key === Qt.Key_Right || event.key === Qt.Key_Left) {
            event.accepted = target.move(event.key === Qt.Key_Right ? 1 : -1, 1)
        } else if (verticalArrows && (event.key === Qt.Key_Down || event.key === Qt.Key_Up)) {
            event.accepted = target.move(event.key === Qt.Key_Down ? 1 : -1, rowLength)
        }
    }

    Rectangle {
        objectName: "focusMark"
        anchors.fill: parent
        anchors.margins: -2
        radius: target.radius
        color: "transparent"
        border.width: 2
        border.color: ThemeProvider.theme.colors.textPrimary
        visible: target.activeFocus
    }
}
