import QtQuick
import Diary.Backup

// The engine's dialog frame: a rounded card centred over the barrier, 16 from the sides, on the
// kit's floor-2 colour, with or without inner spacing.
Item {
    id: frame
    default property alias body: bodyHolder.data
    property bool noPadding: false
    property string dialogName
    readonly property alias card: card

    readonly property var area: parent && parent.parent ? parent.parent : null
    readonly property int routeId: area && area.routeId !== undefined ? area.routeId : 0
    objectName: "dialog:" + dialogName
    width: area ? area.width : 0
    height: area ? area.height : 0

    // Closes this dialog, whatever page opened above it meanwhile.
    function close(value) { BackupUi.closeDialog(routeId, value) }

    Rectangle {
        id: card
        objectName: "dialogCard"
        x: 16
        width: parent.width - 32
        height: bodyHolder.childrenRect.height + (frame.noPadding ? 0 : 48)
        anchors.verticalCenter: parent.verticalCenter
        radius: 16
        color: BackupUi.backgroundFloor2
        clip: true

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
