pragma ComponentBehavior: Bound
import QtQuick
import Diary
import Diary.ScreenKit

// The fifteen theme tiles of the current variant in three columns; takes the height it needs.
Grid {
    id: grid
    // The controller's tiles.
    property var tiles: []
    signal themeTapped(string textForm)

    columns: 3
    spacing: 16
    readonly property real tileSize: (width - 2 * spacing) / 3

    Repeater {
        model: grid.tiles
        delegate: Item {
            id: cell
            required property var modelData
            objectName: "tile:" + modelData.textForm
            width: grid.tileSize
            height: grid.tileSize

            ThemeGiftItem {
                objectName: "giftTile"
                anchors.fill: parent
                visible: cell.modelData.gift
                dark: cell.modelData.isDark
                onTapped: grid.themeTapped(cell.modelData.textForm)
            }
            PreviewItemWidget {
                objectName: "previewTile"
                anchors.fill: parent
                visible: !cell.modelData.gift
                selected: cell.modelData.selected
                assetName: cell.modelData.gift ? "" : cell.modelData.picture
                onTapped: grid.themeTapped(cell.modelData.textForm)
            }
            NewFeatureLabel {
                visible: cell.modelData.isNew && !cell.modelData.gift
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.topMargin: -5
                anchors.rightMargin: -5
            }
        }
    }
}
