import QtQuick
import Diary

// The stickers of an entry over its content, from the state holder's records ({id, type, x, y,
// rotation}, last on top): a sticker's top-left corner is at (x × width, y × height − its
// read-mode shift). The views follow the list by place, not by record, so a sticker being
// dragged keeps its view (and its touch) while the list is replaced on every move.
Item {
    id: stickerLayer
    property var stickers: []
    property var activeStickerId: null
    // The item the move positions are given in; the layer itself by default.
    property Item content: stickerLayer
    // How far a sticker is drawn above its stored place (the note screen's read-mode shift).
    property var deviationFor: sticker => 0
    signal stickerTapped(var stickerId)
    signal removeRequested(var stickerId)
    signal moveRequested(point position)
    signal rotateRequested(real angle)

    DecorationCatalogue { id: catalogue }

    Repeater {
        model: stickerLayer.stickers.length
        PlacedSticker {
            required property int index
            readonly property var record: stickerLayer.stickers[index] || ({})
            objectName: "sticker:" + (record.type || "")
            x: (record.x || 0) * stickerLayer.width
            y: (record.y || 0) * stickerLayer.height - stickerLayer.deviationFor(record)
            assetName: catalogue.stickerAsset(record.type || "")
            angle: record.rotation || 0
            isActive: stickerLayer.activeStickerId !== null && stickerLayer.activeStickerId === record.id
            onTapped: stickerLayer.stickerTapped(record.id)
            onRemoveRequested: stickerLayer.removeRequested(record.id)
            onRotateRequested: angle => stickerLayer.rotateRequested(angle)
            onMoveRequested: position => {
                const local = stickerLayer.content.mapFromGlobal(position.x, position.y)
                stickerLayer.moveRequested(Qt.point(local.x, local.y))
            }
        }
    }
}
