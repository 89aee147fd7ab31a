import QtQuick
import Plinth.Ui

// A tab's pinned bar: its title (or, in search mode, the row given), its actions at the end,
// and the shadow line under it while the content is scrolled or searched.
Item {
    id: header
    property string title
    property bool searchMode: false
    property Flickable scrollTarget
    default property alias actions: actionRow.data
    property alias row: rowSlot.data

    readonly property bool scrolled: scrollTarget ? scrollTarget.contentY - scrollTarget.originY >= 1 : false

    // The line shown for a scroll lies over the content's top: a height that followed the
    // scroll would move the content, and so the scroll, again.
    height: 52 + (searchMode ? 1 : 0)

    Rectangle {
        objectName: "tabHeaderBar"
        width: parent.width
        height: 52
        color: header.scrolled && ThemeProvider.theme.isDark ? ThemeProvider.theme.colors.backgroundFloor3
                                                             : ThemeProvider.theme.colors.backgroundFloor2
        Text {
            objectName: "tabTitle"
            visible: !header.searchMode
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: header.title
            font: ThemeProvider.theme.h5SemiBold.font
            color: ThemeProvider.theme.h5SemiBold.color
        }
        Item {
            id: rowSlot
            visible: header.searchMode
            x: 4
            width: actionRow.x - x
            height: parent.height
        }
        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
        }
    }
    Rectangle {
        objectName: "tabHeaderShadow"
        visible: header.searchMode || header.scrolled
        y: 52
        width: parent.width
        height: 1
        color: ThemeProvider.theme.colors.shadow
    }
}
