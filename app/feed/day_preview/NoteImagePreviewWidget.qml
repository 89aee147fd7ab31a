pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// An entry's photo row: as many 50 x 50 tiles as fit, the last one counting the photos left
// out ("+2"). Tiles load their files off the UI thread, and only while `loadPhotos` is true
// (the list is not being flung fast); a tile that has started keeps its picture.
Row {
    id: row
    // Worked out by NoteDayPreviewState.photoTiles.
    property var tiles: []
    property bool loadPhotos: true
    property color cardColor: ThemeProvider.theme.colors.backgroundFloor1
    signal tapped()

    objectName: "photoRow"
    spacing: 10
    height: 50

    Repeater {
        model: row.tiles
        delegate: Item {
            id: tile
            required property var modelData
            required property int index
            readonly property bool isMoreTile: modelData.more > 0
            property bool started: false
            objectName: isMoreTile ? "photoTile:more" : "photoTile"
            width: 50
            height: 50

            Image {
                id: picture
                anchors.fill: parent
                visible: tile.modelData.kind === "file"
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(100, 100)
                // Cut to the frame's radius (6, at twice the size).
                source: tile.modelData.kind === "file" && (row.loadPhotos || tile.started)
                        ? "image://roundedpicture/12/" + tile.modelData.url : ""
                onSourceChanged: if (source != "") tile.started = true
                opacity: status === Image.Ready ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 100 } }
            }
            ImagePreviewProgress {
                visible: tile.modelData.kind === "progress"
                size: 50
            }
            ImagePreviewError {
                visible: tile.modelData.kind === "error" || picture.status === Image.Error
                size: 50
            }
            Rectangle {
                objectName: "moreOverlay"
                anchors.fill: parent
                visible: tile.isMoreTile
                radius: 6
                color: ThemeProvider.theme.colors.scrim
                Text {
                    objectName: "moreCount"
                    anchors.centerIn: parent
                    text: "+" + tile.modelData.more
                    font.family: ThemeProvider.theme.baseTextStyle.font.family
                    font.pixelSize: 18
                    color: "white"
                }
            }
            // The rounded frame over the picture.
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "transparent"
                border.width: tile.isMoreTile ? 0 : 1
                border.color: ThemeProvider.theme.colors.stroke
            }
            MouseArea {
                anchors.fill: parent
                onClicked: row.tapped()
            }
        }
    }
}
