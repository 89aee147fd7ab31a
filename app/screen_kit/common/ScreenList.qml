import QtQuick

// A sub-screen's scrolling column, as wide as the screen, from where it is anchored at the top
// down to the bottom. With `alwaysScrolls` it can be pulled even when it fits.
Flickable {
    id: list
    ListScrollIndicator {}
    property bool alwaysScrolls: false
    default property alias content: column.data

    anchors.left: parent.left
    anchors.right: parent.right
    anchors.bottom: parent.bottom
    contentHeight: alwaysScrolls ? Math.max(column.height, height + 1) : column.height
    boundsBehavior: Flickable.DragAndOvershootBounds
    clip: true

    Column {
        id: column
        width: list.width
    }
}
