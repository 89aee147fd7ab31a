pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The note page's scrolled content: mood, title, text, photos and the placed stickers.
Flickable {
    id: flick
    // The note page's state holder and controller, and the page's colours.
    required property NoteScreenCubit cubit
    required property NoteScreenController controller
    required property color textColor
    required property color placeholderColor
    required property real listBottomSheetHeight
    // The page is complete: the body may be made.
    required property bool started
    readonly property bool ready: cubit !== null
    // The column of mood, title, text and photos.
    readonly property alias content: column
    // The text editor, once made.
    readonly property DiaryTextEditor editor: bodyLoader.item as DiaryTextEditor

    function focusTitle(caret) {
        titleField.forceActiveFocus()
        titleField.cursorPosition = caret
    }

    objectName: "noteScroll"
    clip: true
    interactive: flick.ready && !flick.cubit.view.hasActiveSticker
    contentWidth: width
    contentHeight: Math.max(height, column.y + column.height + 24)
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        width: 6
        rightPadding: 4
        contentItem: Rectangle { implicitWidth: 2; radius: 10; color: flick.textColor; opacity: 0.3 }
    }
    // The page measures what it needs when these change.
    signal layoutChanged()
    signal scrolled()
    onWidthChanged: flick.layoutChanged()
    onHeightChanged: flick.layoutChanged()
    onYChanged: flick.layoutChanged()
    onContentYChanged: flick.scrolled()
    onContentHeightChanged: flick.scrolled()

    // Taps on empty page space.
    MouseArea {
        objectName: "emptyPageArea"
        width: flick.width
        height: flick.contentHeight
        onClicked: flick.cubit.onNoteScreenScrollViewTap()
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
                flick.cubit.unselectActiveSticker()
                flick.cubit.deactivateBottomSheetsIfNeeded()
            }
        }

        // The mood.
        Item {
            objectName: "moodIcon"
            visible: flick.ready && flick.cubit.view.shouldShowMood
            width: parent.width
            height: visible ? 16 + 50 : 0
            Item {
                y: 16
                width: 50
                height: 50
                x: !flick.ready || flick.cubit.view.alignment === Qt.AlignLeft ? 0
                   : flick.cubit.view.alignment === Qt.AlignRight ? column.width - width : (column.width - width) / 2
                MoodFace {
                    anchors.fill: parent
                    size: 50
                    mood: flick.ready ? Math.max(1, flick.cubit.selectedMood.value) : 1
                    visible: flick.ready && flick.cubit.selectedMood.value > 0
                }
                Rectangle {
                    visible: flick.ready && flick.cubit.selectedMood.value === 0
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
                    onClicked: flick.controller.moodTapped()
                }
                KeyboardFocus {
                    name: Texts.editMoodDialogTitle
                    radius: 14
                    onActivated: flick.controller.moodTapped()
                }
            }
        }

        // The title.
        Item {
            width: parent.width
            height: titleField.visible ? titleField.height + 14 : 0
            visible: flick.ready && flick.cubit.view.shouldShowTitle
            TextField {
                id: titleField
                objectName: "field:title"
                Accessible.name: Texts.title
                y: 14
                width: parent.width
                padding: 0
                background: null
                readOnly: !flick.ready || flick.cubit.view.readOnly
                text: flick.ready ? flick.cubit.view.shownTitle : ""
                placeholderText: Texts.title
                placeholderTextColor: flick.placeholderColor
                color: flick.textColor
                font.family: flick.ready ? flick.cubit.view.fontFamily : "Nunito"
                font.pixelSize: flick.ready ? flick.cubit.view.titlePixelSize : 24
                font.weight: Font.DemiBold
                horizontalAlignment: flick.ready ? flick.cubit.view.alignment : Text.AlignLeft
                onTextEdited: {
                    flick.cubit.title = text
                    // The holder keeps what fits.
                    if (text !== flick.cubit.view.shownTitle)
                        text = flick.cubit.view.shownTitle
                }
                onAccepted: flick.cubit.onTitleSubmitted()
                // Read, a long title shows its start, not the end its new text leaves the caret at.
                onTextChanged: if (readOnly) cursorPosition = 0
                onReadOnlyChanged: if (readOnly) cursorPosition = 0
                onActiveFocusChanged: flick.cubit.setTitleFocused(activeFocus)
                TapHandler {
                    enabled: flick.ready && flick.cubit.view.readOnly
                    onTapped: flick.cubit.onTitleTap()
                }
            }
        }

        // The body; made when the page is complete, before the entry opens.
        BoundLoader {
            id: bodyLoader
            width: parent.width
            active: flick.started
            sourceComponent: DiaryTextEditor {
                id: bodyEditor
                objectName: "noteBody"
                width: bodyLoader.width
                controller: flick.cubit.richText
                readOnly: flick.cubit.view.readOnly
                isEmpty: flick.cubit.view.isTextEmpty
                placeholderText: Texts.note
                textColor: flick.textColor
                placeholderColor: flick.placeholderColor
                textPixelSize: flick.cubit.view.textPixelSize
                fontFamily: flick.cubit.view.fontFamily
                lineHeight: flick.cubit.view.lineHeight
                alignment: flick.cubit.view.alignment
                viewTop: flick.contentY - bodyLoader.y
                viewHeight: flick.height
                Connections {
                    target: bodyEditor.textArea
                    function onActiveFocusChanged() { flick.cubit.setBodyFocused(bodyEditor.textArea.activeFocus) }
                }
                onReadOnlyTapped: position => flick.cubit.onTextEditorTap(position)
            }
        }

        // The photos.
        Loader {
            id: photoStrip
            objectName: "photoStripSlot"
            width: parent.width
            active: flick.ready
            source: "photos/PhotoStrip.qml"
            onLoaded: item.paths = Qt.binding(() => flick.cubit.imagePaths)
        }

        // Room to scroll the text above the open list sheet.
        Item {
            width: parent.width
            height: flick.ready && flick.cubit.view.shouldShowListBottomSheet ? flick.listBottomSheetHeight : 0
        }
    }

    // The placed stickers, last on top; a dragged sticker keeps its view while the list
    // is replaced on every move.
    PlacedStickerLayer {
        objectName: "placedStickers"
        width: flick.width
        height: flick.height
        stickers: flick.ready ? flick.cubit.view.stickers : []
        activeStickerId: flick.ready ? flick.cubit.view.activeStickerId : null
        areaWidth: flick.ready ? flick.cubit.view.stickerAreaWidth : 0
        areaHeight: flick.ready ? flick.cubit.view.stickerAreaHeight : 0
        // Re-read when the mode, the title or the mood changes.
        deviationFor: sticker => flick.ready ? (flick.cubit.view.readOnly, flick.cubit.view.shownTitle,
            flick.cubit.selectedMood.value, flick.cubit.getDeviationForStickerInReadMode(sticker.id)) : 0
        onStickerTapped: stickerId => { flick.controller.hideKeyboard(); flick.cubit.selectSticker(stickerId) }
        onRemoveRequested: stickerId => flick.cubit.removeSticker(stickerId)
        onMoveRequested: position => flick.cubit.changePosition(position)
        onRotateRequested: angle => flick.cubit.changeRotation(angle)
    }
}
