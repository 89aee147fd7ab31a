import QtQuick
import Diary

// A placed sticker as the note screen lays it out one by one: `stickerData` is the state
// holder's record ({id, type, x, y, rotation}); `moved` gets the finger's position in `content`.
// PlacedStickerLayer lays out a whole list and keeps a dragged sticker's view while the list
// is replaced.
PlacedSticker {
    id: root
    property var stickerData: ({})
    // Every sticker's picture is bundled; kept for the note screen, which sets it.
    property bool pictureAvailable: true
    property bool active: false
    property Item content
    signal removed()
    signal moved(point position)
    signal rotated(real angle)

    objectName: "sticker:" + (root.stickerData.type || "")
    assetName: catalogue.stickerAsset(root.stickerData.type || "")
    angle: root.stickerData.rotation || 0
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
