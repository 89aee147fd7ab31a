pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// One sticker placed on the entry: touches select it, move it, rotate it by the handle at the
// top right and remove it by the handle at the top left (a pan on it, not a tap).
Item {
    id: placed
    property string assetName
    property real angle: 0 // radians
    property bool isActive: false
    signal tapped()
    signal removeRequested()
    signal moveRequested(point globalPosition)
    signal rotateRequested(real angle)

    readonly property alias state_: gestures
    // The frame's margin around the 110 × 110 picture; the picture's corner is the sticker's place.
    readonly property real pictureMargin: 11
    width: 110 + 2 * pictureMargin
    height: 110 + 2 * pictureMargin
    rotation: angle * 180 / Math.PI

    EditableStickerState {
        id: gestures
        active: placed.isActive
        onTapped: placed.tapped()
        onMoveRequested: position => placed.moveRequested(position)
        onRotateRequested: value => placed.rotateRequested(value)
        onRemoveRequested: placed.removeRequested()
    }

    MouseArea {
        objectName: "stickerBody"
        anchors.fill: parent
        property point last
        onPressed: mouse => {
            last = mapToGlobal(mouse.x, mouse.y)
            gestures.pointerPressed()
        }
        onPositionChanged: mouse => {
            const now = mapToGlobal(mouse.x, mouse.y)
            gestures.pointerMoved(now, Qt.point(now.x - last.x, now.y - last.y))
            last = now
        }
        onReleased: gestures.pointerReleased()
        onCanceled: gestures.pointerReleased()
    }

    Image {
        objectName: "stickerPicture"
        anchors.centerIn: parent
        width: 110
        height: 110
        sourceSize: Qt.size(220, 220)
        // Drawn off the UI thread: an entry with many stickers opens without waiting for them.
        asynchronous: true
        source: placed.assetName === "" ? "" : "qrc:/qt/qml/Diary/" + placed.assetName
        fillMode: Image.PreserveAspectFit
    }

    // The frame and the handles, made only for the active sticker: an entry opens with all of
    // its stickers at rest.
    BoundLoader {
        anchors.fill: parent
        active: placed.isActive
        sourceComponent: Item {
            Shape {
                objectName: "activeBorder"
                anchors.fill: parent
                visible: placed.isActive
                ShapePath {
                    strokeColor: ThemeProvider.theme.colors.primary
                    strokeWidth: 2
                    fillColor: "transparent"
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [2, 4] // in stroke widths: 4 long, 8 apart
                    startX: 1; startY: 1
                    PathLine { x: placed.width - 1; y: 1 }
                    PathLine { x: placed.width - 1; y: placed.height - 1 }
                    PathLine { x: 1; y: placed.height - 1 }
                    PathLine { x: 1; y: 1 }
                }
            }

            RoundActionButton {
                id: removeHandle
                objectName: "stickerRemove"
                visible: placed.isActive
                enabled: placed.isActive
                x: -width / 2
                y: -height / 2
                assetName: "assets/note_screen/features/stickers/remove_icon.svg"
                onPanStarted: gestures.removeStarted()
            }
            RoundActionButton {
                id: rotationHandle
                objectName: "stickerRotate"
                visible: placed.isActive
                enabled: placed.isActive
                x: placed.width - width / 2
                y: -height / 2
                assetName: "assets/note_screen/features/stickers/rotation_icon.svg"
                // Where the finger went down on the handle; the pan's translation counts from there.
                property point pressGlobal
                property point lastTranslation
                PointHandler {
                    onActiveChanged: if (active) {
                        const local = rotationHandle.mapFromItem(null, point.scenePressPosition.x, point.scenePressPosition.y)
                        rotationHandle.pressGlobal = rotationHandle.mapToGlobal(local.x, local.y)
                    }
                }
                onPanStarted: {
                    lastTranslation = Qt.point(0, 0)
                    gestures.rotationStarted()
                }
                onPanUpdated: translation => {
                    const delta = Qt.point(translation.x - lastTranslation.x, translation.y - lastTranslation.y)
                    lastTranslation = translation
                    gestures.rotationMoved(Qt.point(pressGlobal.x + translation.x, pressGlobal.y + translation.y), delta)
                }
                onPanEnded: gestures.rotationEnded()
            }
        }
    }
}
