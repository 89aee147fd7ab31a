import QtQuick
import Diary

// The stickers of an entry over its content. `stickers` holds {id, type, dx, dy, rotation}
// records; a sticker's top-left corner is at (dx × width, dy × height − its read-mode shift).
Item {
    id: stickerLayer
    property var stickers: []
    property var activeStickerId: null
    // How far a sticker is drawn above its stored place (the note screen's read-mode shift).
    property var deviationFor: sticker => 0
    signal stickerTapped(var stickerId)
    signal removeRequested(var stickerId)
    signal moveRequested(point globalPosition)
    signal rotateRequested(real angle)

    DecorationCatalogue { id: catalogue }

    Repeater {
        model: stickerLayer.stickers
        PlacedSticker {
            required property var modelData
            objectName: "placedSticker:" + modelData.type
            x: modelData.dx * stickerLayer.width
            y: modelData.dy * stickerLayer.height - stickerLayer.deviationFor(modelData)
            assetName: catalogue.stickerAsset(modelData.type)
            angle: modelData.rotation
            isActive: stickerLayer.activeStickerId !== null && stickerLayer.activeStickerId === modelData.id
            onTapped: stickerLayer.stickerTapped(modelData.id)
            onRemoveRequested: stickerLayer.removeRequested(modelData.id)
            onMoveRequested: position => stickerLayer.moveRequested(position)
            onRotateRequested: value => stickerLayer.rotateRequested(value)
        }
    }
}
