pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Editor

// The page background chooser: a tap takes effect at once; the check button closes.
Item {
    id: sheet
    property string background: "empty"
    property bool hasNewBackgroundLabels: false
    signal closeRequested()
    signal backgroundChosen(string background)

    property string chosen: background
    objectName: "backgroundsSheet"
    implicitHeight: header.height + grid.height + 16

    DecorationCatalogue { id: catalogue }

    SheetHeader {
        id: header
        title: Texts.background
        onDoneTapped: sheet.closeRequested()
    }
    Flickable {
        ListScrollIndicator {}
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: grid.height + 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Grid {
            id: grid
            x: 16
            y: 4
            width: parent.width - 32
            columns: 4
            spacing: 12
            readonly property real cell: (width - 3 * spacing) / 4
            Repeater {
                model: catalogue.backgrounds()
                Item {
                    id: cell
                    required property var modelData
                    objectName: "background:" + modelData.name
                    width: grid.cell
                    height: grid.cell
                    PreviewItemWidget {
                        anchors.fill: parent
                        selected: sheet.chosen === cell.modelData.name
                        assetName: AppThemeState.theme.isDark ? cell.modelData.previewDark : cell.modelData.previewLight
                        showPictureWhenSelected: cell.modelData.keepPictureWhenSelected
                        onTapped: {
                            sheet.chosen = cell.modelData.name
                            sheet.backgroundChosen(cell.modelData.name)
                        }
                    }
                    NewFeatureLabel {
                        visible: sheet.hasNewBackgroundLabels && cell.modelData.isNew
                        x: parent.width - width + 5
                        y: -5
                    }
                }
            }
        }
    }
}
