pragma ComponentBehavior: Bound
import QtQuick
import Diary.Editor

// The stickers of an entry over its content, from the state holder's records ({id, type, x, y,
// rotation}, last on top). A record's position is the top-left corner of its picture as
// fractions of the sticker area (areaWidth × areaHeight, a size that does not follow the
// toolbar or an open sheet), drawn at (x × areaWidth, y × areaHeight − its read-mode shift) in
// the layer's own coordinates, where moves are measured too: what is stored is what is shown.
// Each view keeps one record (by id) while the list is reordered or replaced on every move, so a
// sticker being selected or dragged keeps its view and its touch.
Item {
    id: stickerLayer
    property var stickers: []
    property var activeStickerId: null
    property real areaWidth: width
    property real areaHeight: height
    // How far a sticker is drawn above its stored place (the note screen's read-mode shift).
    property var deviationFor: sticker => 0
    signal stickerTapped(var stickerId)
    signal removeRequested(var stickerId)
    signal moveRequested(point position)
    signal rotateRequested(real angle)

    // The ids in a fixed order: view i shows the i-th of them wherever its record is in the list.
    readonly property var slots: stickers.map(s => s.id).sort((a, b) => a - b)

    DecorationCatalogue { id: catalogue }

    Repeater {
        model: stickerLayer.stickers.length
        PlacedSticker {
            id: view
            required property int index
            readonly property int order: {
                const id = stickerLayer.slots[index]
                return stickerLayer.stickers.findIndex(s => s.id === id)
            }
            readonly property var record: stickerLayer.stickers[order] || ({})
            objectName: "sticker:" + (record.type || "")
            z: order
            x: (record.x || 0) * stickerLayer.areaWidth - pictureMargin
            y: (record.y || 0) * stickerLayer.areaHeight - stickerLayer.deviationFor(record) - pictureMargin
            assetName: catalogue.stickerAsset(record.type || "")
            angle: record.rotation || 0
            isActive: stickerLayer.activeStickerId !== null && stickerLayer.activeStickerId === record.id
            onTapped: stickerLayer.stickerTapped(record.id)
            onRemoveRequested: stickerLayer.removeRequested(record.id)
            onRotateRequested: angle => stickerLayer.rotateRequested(angle)
            onMoveRequested: position => {
                const local = stickerLayer.mapFromGlobal(position.x, position.y)
                stickerLayer.moveRequested(Qt.point(local.x, local.y))
            }
        }
    }
}
