import QtQuick
import Diary

// A placed sticker as the note screen lays it out one by one: `sticker` is the state holder's
// record ({id, type, x, y, rotation}); `moved` gets the finger's position in `content`.
// PlacedStickerLayer lays out a whole list and keeps a dragged sticker's view while the list
// is replaced.
PlacedSticker {
    id: root
    property var sticker: ({})
    property bool active: false
    property Item content
    signal removed()
    signal moved(point position)
    signal rotated(real angle)

    objectName: "sticker:" + (root.sticker.type || "")
    assetName: catalogue.stickerAsset(root.sticker.type || "")
    angle: root.sticker.rotation || 0
    isActive: root.active
    onRemoveRequested: root.removed()
    onRotateRequested: value => root.rotated(value)
    onMoveRequested: position => {
        if (!root.content)
            return
        const local = root.content.mapFromGlobal(position.x, position.y)
        root.moved(Qt.point(local.x, local.y))
    }

    DecorationCatalogue { id: catalogue }
}
