import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The note page's scrolled content: mood, title, text, photos and the placed stickers.
Flickable {
    id: flick
    // The note page: its state holder, its controller and its colours.
    required property Item page
    // The column of mood, title, text and photos.
    readonly property alias content: column
    // The text editor, once made.
    readonly property Item editor: bodyLoader.item

    function focusTitle(caret) {
        titleField.forceActiveFocus()
        titleField.cursorPosition = caret
    }

    objectName: "noteScroll"
    clip: true
    interactive: page.ready && !page.cubit.view.hasActiveSticker
    contentWidth: width
    contentHeight: Math.max(height, column.y + column.height + 24)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        width: 6
        rightPadding: 4
        contentItem: Rectangle { implicitWidth: 2; radius: 10; color: page.textColor; opacity: 0.3 }
    }
    onWidthChanged: page.reportLayout()
    onHeightChanged: page.reportLayout()
    onYChanged: page.reportLayout()
    onContentYChanged: page.reportScroll()
    onContentHeightChanged: page.reportScroll()

    // Taps on empty page space.
    MouseArea {
        objectName: "emptyPageArea"
        width: flick.width
        height: flick.contentHeight
        onClicked: page.cubit.onNoteScreenScrollViewTap()
    }

    Column {
        id: column
        objectName: "noteContent"
        x: 16
        width: flick.width - 32
        spacing: 0
        TapHandler {
            gesturePolicy: TapHandler.DragThreshold
            onPressedChanged: if (pressed) {
                page.cubit.unselectActiveSticker()
                page.cubit.deactivateBottomSheetsIfNeeded()
            }
        }

        // The mood.
        Item {
            objectName: "moodIcon"
            visible: page.ready && page.cubit.view.shouldShowMood
            width: parent.width
            height: visible ? 16 + 50 : 0
            Item {
                y: 16
                width: 50
                height: 50
                x: !page.ready || page.cubit.view.alignment === Qt.AlignLeft ? 0
                   : page.cubit.view.alignment === Qt.AlignRight ? column.width - width : (column.width - width) / 2
                MoodFace {
                    anchors.fill: parent
                    size: 50
                    mood: page.ready ? Math.max(1, page.cubit.selectedMood.value) : 1
                    visible: page.ready && page.cubit.selectedMood.value > 0
                }
                Rectangle {
                    visible: page.ready && page.cubit.selectedMood.value === 0
                    anchors.fill: parent
                    radius: 14
                    color: ThemeProvider.theme.colors.backgroundFloor2
                    DiarySvgPicture {
                        anchors.centerIn: parent
                        width: 30
                        height: 30
                        assetName: "assets/note_screen/empty_mood.svg"
                        color: ThemeProvider.theme.colors.textTertiary
                    }
                    Text {
                        anchors.centerIn: parent
                        text: "+"
                        font.pixelSize: 26
                        color: ThemeProvider.theme.colors.textTertiary
                    }
                }
                MouseArea {
                    objectName: "btn:mood"
                    anchors.fill: parent
                    onClicked: page.controller.moodTapped()
                }
                KeyboardFocus {
                    name: Texts.editMoodDialogTitle
                    radius: 14
                    onActivated: page.controller.moodTapped()
                }
            }
        }

        // The title.
        Item {
            width: parent.width
            height: titleField.visible ? titleField.height + 14 : 0
            visible: page.ready && page.cubit.view.shouldShowTitle
            TextField {
                id: titleField
                objectName: "field:title"
                Accessible.name: Texts.title
                y: 14
                width: parent.width
                padding: 0
                background: null
                readOnly: !page.ready || page.cubit.view.readOnly
                text: page.ready ? page.cubit.view.shownTitle : ""
                placeholderText: Texts.title
                placeholderTextColor: page.placeholderColor
                color: page.textColor
                font.family: page.ready ? page.cubit.view.fontFamily : "Nunito"
                font.pixelSize: page.ready ? page.cubit.view.titlePixelSize : 24
                font.weight: Font.DemiBold
                horizontalAlignment: page.ready ? page.cubit.view.alignment : Text.AlignLeft
                onTextEdited: {
                    page.cubit.title = text
                    // The holder keeps what fits.
                    if (text !== page.cubit.view.shownTitle)
                        text = page.cubit.view.shownTitle
                }
                onAccepted: page.cubit.onTitleSubmitted()
                // Read, a long title shows its start, not the end its new text leaves the caret at.
                onTextChanged: if (readOnly) cursorPosition = 0
                onReadOnlyChanged: if (readOnly) cursorPosition = 0
                onActiveFocusChanged: page.cubit.setTitleFocused(activeFocus)
                TapHandler {
                    enabled: page.ready && page.cubit.view.readOnly
                    onTapped: page.cubit.onTitleTap()
                }
            }
        }

        // The body; made when the page is complete, before the entry opens.
        Loader {
            id: bodyLoader
            width: parent.width
            active: page.started
            sourceComponent: DiaryTextEditor {
                id: bodyEditor
                objectName: "noteBody"
                width: bodyLoader.width
                controller: page.cubit.richText
                readOnly: page.cubit.view.readOnly
                isEmpty: page.cubit.view.isTextEmpty
                placeholderText: Texts.note
                textColor: page.textColor
                placeholderColor: page.placeholderColor
                textPixelSize: page.cubit.view.textPixelSize
                fontFamily: page.cubit.view.fontFamily
                lineHeight: page.cubit.view.lineHeight
                alignment: page.cubit.view.alignment
                Connections {
                    target: bodyEditor.textArea
                    function onActiveFocusChanged() { page.cubit.setBodyFocused(bodyEditor.textArea.activeFocus) }
                }
                onReadOnlyTapped: position => page.cubit.onTextEditorTap(position)
            }
        }

        // The photos.
        Loader {
            id: photoStrip
            objectName: "photoStripSlot"
            width: parent.width
            active: page.ready
            source: "photos/PhotoStrip.qml"
            onLoaded: item.paths = Qt.binding(() => page.cubit.imagePaths)
        }

        // Room to scroll the text above the open list sheet.
        Item {
            width: parent.width
            height: page.ready && page.cubit.view.shouldShowListBottomSheet ? page.listBottomSheetHeight : 0
        }
    }

    // The placed stickers, last on top; a dragged sticker keeps its view while the list
    // is replaced on every move.
    PlacedStickerLayer {
        objectName: "placedStickers"
        width: flick.width
        height: flick.height
        stickers: page.ready ? page.cubit.view.stickers : []
        activeStickerId: page.ready ? page.cubit.view.activeStickerId : null
        areaWidth: page.ready ? page.cubit.view.stickerAreaWidth : 0
        areaHeight: page.ready ? page.cubit.view.stickerAreaHeight : 0
        // Re-read when the mode, the title or the mood changes.
        deviationFor: sticker => page.ready ? (page.cubit.view.readOnly, page.cubit.view.shownTitle,
            page.cubit.selectedMood.value, page.cubit.getDeviationForStickerInReadMode(sticker.id)) : 0
        onStickerTapped: stickerId => { page.controller.hideKeyboard(); page.cubit.selectSticker(stickerId) }
        onRemoveRequested: stickerId => page.cubit.removeSticker(stickerId)
        onMoveRequested: position => page.cubit.changePosition(position)
        onRotateRequested: angle => page.cubit.changeRotation(angle)
    }
}
