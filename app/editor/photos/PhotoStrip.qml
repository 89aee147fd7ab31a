pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The photos of the entry on the note screen: a grid of three square thumbnails per row,
// 16 apart, with 16 above and 12 below. A tap opens the viewer on that photo.
// Property in: paths — the editor's ImagePathsObservable (NoteScreenCubit.imagePaths). The strip
// follows its changes (a deletion in the viewer shows at once). No signals: the strip sends
// "NotePhotoShow" and pushes "/image_preview" itself.
Item {
    id: strip
    property QtObject paths: null
    readonly property real side: Math.max(0, (width - 64) / 3)
    readonly property alias model: stripModel

    objectName: "photoStrip"
    implicitHeight: 16 + grid.height + 12
    height: implicitHeight

    PhotoStripModel {
        id: stripModel
        paths: strip.paths
    }

    Flow {
        id: grid
        x: 16
        y: 16
        width: strip.width - 32
        spacing: 16
        Repeater {
            model: stripModel
            delegate: Item {
                id: tile
                required property int index
                required property string kind
                required property string url
                objectName: "stripTile"
                width: strip.side
                height: strip.side

                Image {
                    id: picture
                    anchors.fill: parent
                    visible: tile.kind === "file"
                    asynchronous: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize: Qt.size(strip.side * 2, strip.side * 2)
                    // Cut to the frame's radius (8, at twice the size).
                    source: tile.kind === "file" ? "image://roundedpicture/16/" + tile.url : ""
                    opacity: status === Image.Ready ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 100 } }
                }
                ImagePreviewProgress {
                    visible: tile.kind === "progress"
                    size: strip.side
                }
                ImagePreviewError {
                    visible: tile.kind === "error" || picture.status === Image.Error
                    size: strip.side
                }
                Rectangle {
                    anchors.fill: parent
                    radius: 8
                    color: "transparent"
                    border.width: 1
                    border.color: ThemeProvider.theme.colors.stroke
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: {
                        strip.forceActiveFocus()
                        flight.start()
                        stripModel.tapped(tile.index)
                    }
                }
                // Stands in for the photo's flight into the viewer.
                SequentialAnimation {
                    id: flight
                    NumberAnimation { target: tile; property: "scale"; to: 1.08; duration: 90 }
                    NumberAnimation { target: tile; property: "scale"; to: 1; duration: 90 }
                }
            }
        }
    }
}
