pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The list marker chooser: a tap on a kind makes it the entry's list kind and lists the
// selected lines, or, on the current kind inside a list, ends the list there.
Item {
    id: sheet
    property string listType: ""
    // The text at the cursor is inside a list.
    property bool isListActive: false
    signal closeRequested()
    signal listTypeTapped(string listType)

    property string chosen: listType
    objectName: "listsSheet"

    DecorationCatalogue { id: catalogue }

    SheetHeader {
        id: header
        title: Texts.list
        onDoneTapped: sheet.closeRequested()
    }
    Flickable {
        ListScrollIndicator {}
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: grid.height + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Grid {
            id: grid
            x: 16
            y: 4
            width: parent.width - 32
            columns: 3
            spacing: 12
            readonly property real cellWidth: (width - 2 * spacing) / 3
            Repeater {
                model: catalogue.listKinds(AppThemeState.theme.isDark)
                DecorationItemFrame {
                    id: cell
                    required property var modelData
                    objectName: "listKind:" + modelData.name
                    width: grid.cellWidth
                    height: grid.cellWidth / 1.8
                    highlighted: sheet.isListActive && sheet.chosen === modelData.name
                    onTapped: {
                        sheet.chosen = modelData.name
                        sheet.listTypeTapped(modelData.name)
                    }
                    Column {
                        anchors.centerIn: parent
                        spacing: 6
                        Repeater {
                            model: [40, 26, 32]
                            Row {
                                id: line
                                required property int modelData
                                required property int index
                                spacing: 9
                                Item {
                                    width: 12
                                    height: 12
                                    anchors.verticalCenter: parent.verticalCenter
                                    Text {
                                        anchors.centerIn: parent
                                        visible: cell.modelData.marker === ""
                                        text: line.index + 1
                                        font.family: ThemeProvider.theme.baseTextStyle.font.family
                                        font.pixelSize: 9
                                        font.bold: true
                                        color: ThemeProvider.theme.colors.textPrimary
                                    }
                                    DiarySvgPicture {
                                        anchors.fill: parent
                                        visible: cell.modelData.marker !== ""
                                        assetName: cell.modelData.marker
                                        color: cell.modelData.tinted ? ThemeProvider.theme.colors.textPrimary : "transparent"
                                    }
                                }
                                Rectangle {
                                    width: line.modelData
                                    height: 3
                                    radius: 1.5
                                    anchors.verticalCenter: parent.verticalCenter
                                    color: ThemeProvider.theme.colors.textDisabled
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
