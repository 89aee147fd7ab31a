pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The whole-text style chooser: alignment, size, colour and font. Every tap applies at once;
// each group keeps its own choice from the style the sheet opened with.
Item {
    id: sheet
    property string alignment: "start"
    property string fontSize: "h2"
    property string textColor: "textPrimary"
    property string fontStyle: "base"
    property bool isFontStyleSupported: true
    property bool hasNewFontLabels: false
    // The app's language may use the new font styles.
    property bool newFontsAvailable: true
    signal closeRequested()
    signal alignmentChosen(string alignment)
    signal fontSizeChosen(string fontSize)
    signal textColorChosen(string textColor)
    signal fontStyleChosen(string fontStyle)

    property string chosenAlignment: alignment
    property string chosenSize: fontSize
    property string chosenColor: textColor
    property string chosenFont: fontStyle

    objectName: "textStyleSheet"
    implicitHeight: content.height

    DecorationCatalogue { id: catalogue }

    component IconItem: DecorationItemFrame {
        id: iconItem
        property string icon
        width: 48
        height: 40
        DiarySvgPicture {
            anchors.centerIn: parent
            width: 24
            height: 24
            assetName: iconItem.icon
            color: ThemeProvider.theme.colors.textPrimary
        }
    }

    Column {
        id: content
        width: parent.width
        SheetHeader {
            title: Texts.textStyle
            onDoneTapped: sheet.closeRequested()
        }
        Item {
            width: parent.width
            height: 56
            Row {
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    model: catalogue.alignments()
                    IconItem {
                        required property var modelData
                        objectName: "alignment:" + modelData.name
                        icon: modelData.icon
                        highlighted: sheet.chosenAlignment === modelData.name
                        onTapped: {
                            sheet.chosenAlignment = modelData.name
                            sheet.alignmentChosen(modelData.name)
                        }
                    }
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Repeater {
                    model: catalogue.fontSizes()
                    IconItem {
                        required property var modelData
                        objectName: "fontSize:" + modelData.name
                        icon: modelData.icon
                        highlighted: sheet.chosenSize === modelData.name
                        onTapped: {
                            sheet.chosenSize = modelData.name
                            sheet.fontSizeChosen(modelData.name)
                        }
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: 52
            Row {
                id: swatches
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                readonly property var colors: catalogue.textColors()
                spacing: (parent.width - 32 - colors.length * 36) / (colors.length - 1)
                Repeater {
                    model: swatches.colors
                    Rectangle {
                        id: swatch
                        required property var modelData
                        objectName: "textColor:" + modelData.name
                        readonly property bool chosen: sheet.chosenColor === modelData.name
                        width: 36
                        height: 36
                        radius: 18
                        color: AppThemeState.theme.colors[modelData.colorRole]
                        Rectangle {
                            visible: swatch.chosen
                            anchors.centerIn: parent
                            width: 29
                            height: 29
                            radius: 14.5
                            color: swatch.color
                            border.width: 2
                            border.color: ThemeProvider.theme.colors.backgroundFloor1
                            DiarySvgPicture {
                                anchors.centerIn: parent
                                width: 16
                                height: 16
                                assetName: "assets/note_screen/features/check_icon.svg"
                                color: ThemeProvider.theme.colors.backgroundFloor1
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: {
                                sheet.chosenColor = swatch.modelData.name
                                sheet.textColorChosen(swatch.modelData.name)
                            }
                        }
                    }
                }
            }
        }
        Item {
            width: 1
            height: sheet.isFontStyleSupported ? 8 : 44
        }
        Grid {
            id: fonts
            objectName: "fontGrid"
            visible: sheet.isFontStyleSupported
            x: 16
            width: parent.width - 32
            columns: 3
            spacing: 12
            readonly property real cellWidth: (width - 2 * spacing) / 3
            Repeater {
                model: sheet.isFontStyleSupported ? catalogue.fontStyles(sheet.newFontsAvailable) : []
                DecorationItemFrame {
                    id: fontCell
                    required property var modelData
                    objectName: "fontStyle:" + modelData.name
                    width: fonts.cellWidth
                    height: fonts.cellWidth / 2
                    highlighted: sheet.chosenFont === modelData.name
                    onTapped: {
                        sheet.chosenFont = modelData.name
                        sheet.fontStyleChosen(modelData.name)
                    }
                    Text {
                        anchors.fill: parent
                        anchors.margins: 6
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        fontSizeMode: Text.Fit
                        minimumPixelSize: 8
                        text: fontCell.modelData.labelKey !== "" ? Texts[fontCell.modelData.labelKey] : fontCell.modelData.label
                        font: fontCell.modelData.font
                        color: ThemeProvider.theme.colors.textPrimary
                    }
                    NewFeatureLabel {
                        visible: sheet.hasNewFontLabels && fontCell.modelData.isNew
                        x: parent.width - width + 5
                        y: -5
                    }
                }
            }
        }
        Item { width: 1; height: 16 }
    }
}
