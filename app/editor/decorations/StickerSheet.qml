pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The sticker chooser: a tab per pack over one list of all packs, each a titled grid.
Item {
    id: sheet
    signal closeRequested()
    signal stickerTapped(string sticker)

    readonly property alias controller: controller
    readonly property alias list: list
    readonly property var packs: catalogue.stickerPacks()

    objectName: "stickerSheet"

    DecorationCatalogue { id: catalogue }
    StickerSheetController { id: controller }
    Component.onCompleted: controller.refreshPromotions()

    function sectionHeights() {
        let heights = []
        for (let i = 0; i < sections.count; ++i) {
            const section = sections.itemAt(i)
            heights.push(section ? section.height : 0)
        }
        return heights
    }

    Item {
        id: tabBar
        width: parent.width
        height: 60

        Flickable {
            id: tabStrip
            anchors.left: parent.left
            anchors.right: done.left
            anchors.rightMargin: 8
            height: parent.height
            contentWidth: tabRow.width
            clip: true
            flickableDirection: Flickable.HorizontalFlick

            Row {
                id: tabRow
                height: parent.height
                Repeater {
                    model: sheet.packs
                    Item {
                        id: tab
                        required property var modelData
                        required property int index
                        objectName: "stickerTab:" + modelData.name
                        width: 72
                        height: tabRow.height
                        readonly property bool promoted: controller.requiredPromotions[index] === true

                        Image {
                            id: preview
                            anchors.centerIn: parent
                            width: 40
                            height: 40
                            sourceSize: Qt.size(80, 80)
                            asynchronous: true
                            source: "qrc:/qt/qml/Diary/" + tab.modelData.preview
                            opacity: AppThemeState.theme.isDark ? 0.85 : 1
                        }
                        Rectangle {
                            objectName: "promotionDot"
                            visible: tab.promoted
                            width: 6
                            height: 6
                            radius: 3
                            color: AppThemeState.theme.colors.primaryVariant
                            x: preview.x + preview.width - 2
                            y: preview.y - 2
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: sheet.scrollToPack(tab.index)
                        }
                    }
                }
            }
            Rectangle {
                objectName: "tabIndicator"
                width: 40
                height: 4
                radius: 2
                y: parent.height - height
                x: controller.currentTab * 72 + 16
                color: ThemeProvider.theme.colors.primary
                Behavior on x { NumberAnimation { duration: 100 } }
            }
        }
        SheetDoneButton {
            id: done
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.top: parent.top
            anchors.topMargin: 4
            onTapped: sheet.closeRequested()
        }
    }
    Separator {
        id: tabLine
        anchors.top: tabBar.bottom
    }

    // The tab tap's scroll; the tab-follows-list rule keeps running while it plays.
    NumberAnimation {
        id: tabScroll
        target: list
        property: "contentY"
        duration: 600
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1.0, 1.0]
    }
    function scrollToPack(index) {
        const target = controller.tabTapped(index, sectionHeights())
        tabScroll.stop()
        tabScroll.to = Math.max(0, Math.min(target, list.contentHeight - list.height))
        tabScroll.start()
    }

    Flickable {
        id: list
        objectName: "stickerList"
        anchors.top: tabLine.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        property real lastY: 0
        onContentYChanged: {
            controller.listScrolled(sheet.sectionHeights(), contentY, 0, contentY < lastY)
            lastY = contentY
        }
        ScrollBar.vertical: ScrollBar {
            width: 3
            contentItem: Rectangle { implicitWidth: 3; radius: 1.5; color: ThemeProvider.theme.colors.textDisabled }
        }

        Column {
            id: column
            width: list.width
            Repeater {
                id: sections
                model: sheet.packs
                Column {
                    id: section
                    required property var modelData
                    required property int index
                    objectName: "stickerSection:" + modelData.name
                    width: column.width
                    Separator { visible: section.index > 0 }
                    Text {
                        width: parent.width
                        topPadding: 10
                        bottomPadding: 4
                        horizontalAlignment: Text.AlignHCenter
                        text: Texts[section.modelData.titleKey]
                        font: ThemeProvider.theme.body2SemiBold.font
                        color: ThemeProvider.theme.body2SemiBold.color
                    }
                    Item { width: 1; height: 6 }
                    Grid {
                        id: grid
                        x: 16
                        width: parent.width - 32
                        columns: 4
                        rowSpacing: 12
                        columnSpacing: 8
                        readonly property real cell: (width - 3 * columnSpacing) / 4
                        Repeater {
                            model: section.modelData.stickers
                            Image {
                                id: sticker
                                required property var modelData
                                objectName: "sticker:" + modelData.name
                                width: grid.cell
                                height: grid.cell
                                sourceSize: Qt.size(grid.cell * 2, grid.cell * 2)
                                asynchronous: true
                                source: "qrc:/qt/qml/Diary/" + modelData.asset
                                fillMode: Image.PreserveAspectFit
                                opacity: AppThemeState.theme.isDark ? 0.85 : 1
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: sheet.stickerTapped(sticker.modelData.name)
                                }
                            }
                        }
                    }
                    Item { width: 1; height: 12 }
                }
            }
        }
    }
}
