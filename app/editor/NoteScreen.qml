import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// "/note": one entry for reading or writing. Draws the state holder's state and hands every
// action to it or to the page's controller.
Rectangle {
    id: page
    objectName: "route:/note"
    readonly property string routeName: "/note"

    // The route's inputs.
    property var note
    property var dateTime
    property var mood
    property bool shouldOpenTemplateScreen: false
    property bool isReadMode: true

    readonly property NoteScreenCubit cubit: pageState.cubit
    readonly property alias controller: controller
    readonly property bool dark: AppThemeState.theme.isDark
    readonly property bool ready: cubit !== null
    readonly property var look: ready ? (cubit.backgroundName, cubit.backgroundLook(dark)) : null
    readonly property color barColorFirst: ready ? cubit.barColor(0, dark) : "white"
    readonly property color appBarColor: !ready || cubit.hasBackground ? "transparent"
                                                                     : cubit.barColor(cubit.appBarType, dark)
    readonly property color bottomBarColor: !ready || cubit.hasBackground ? "transparent"
                                                                        : cubit.barColor(cubit.bottomBarType, dark)
    readonly property color textColor: {
        if (!ready)
            return AppThemeState.theme.colors.textPrimary
        const c = AppThemeState.theme.colors
        return ({textPrimary: c.textPrimary, textTertiary: c.textTertiary, purple: c.purpleText,
                 pink: c.pinkText, green: c.greenText, red: c.redText})[cubit.textColorName] || c.textPrimary
    }
    readonly property color placeholderColor: ready && cubit.textColorName === "textPrimary"
        ? Qt.rgba(AppThemeState.theme.colors.defaultEmptyText.r, AppThemeState.theme.colors.defaultEmptyText.g,
                  AppThemeState.theme.colors.defaultEmptyText.b, 0.5)
        : Qt.rgba(textColor.r, textColor.g, textColor.b, 0.5)
    readonly property real bottomSheetHeight: height / 2.1
    readonly property real listBottomSheetHeight: bottomSheetHeight / 1.3
    // Computed once: the bottom inset, plus the toolbar when the page opened in edit mode.
    property real backgroundBottomPadding: -1
    property bool started: false
    readonly property Item body: bodyLoader.item
    function focusBody() { if (body) body.textArea.forceActiveFocus() }

    color: ready && cubit.hasBackground && look && look.hasPageColor ? look.pageColor : barColorFirst

    NoteScreenPageState {
        id: pageState
    }
    NoteScreenController {
        id: controller
        cubit: pageState.cubit
        page: page
        onImagePickerSheetRequested: pickerSheet.open()
        onImagePickerSheetClosed: pickerSheet.close()
        onTextStyleSheetRequested: modalSheet.show("decorations/TextStyleBottomSheet.qml", "textStyle")
        onBackgroundsSheetRequested: modalSheet.show("decorations/BackgroundsBottomSheet.qml", "backgrounds")
        onBodyFocusRequested: page.focusBody()
    }
    // Opened as the first route, the entry hears the host's events itself.
    LaunchScreenLogicWrapper {
        id: launchLogic
        firstRouteOnly: true
    }

    Component.onCompleted: {
        // The body first, so that the entry opens straight into the text area's document.
        started = ready
        controller.start(note, dateTime, mood, shouldOpenTemplateScreen, isReadMode)
        backgroundBottomPadding = ready && !cubit.readOnly ? 56 : 0
        // The page may be laid out before the state holder is there to be told.
        reportLayout()
        Qt.callLater(controller.firstFrame)
        Qt.callLater(launchLogic.firstFrameShown)
    }

    Connections {
        target: page.cubit
        function onTitleFocusRequested(caret) {
            titleField.forceActiveFocus()
            titleField.cursorPosition = caret
        }
        function onBodyFocusRequested() { page.focusBody() }
        function onBodyCaretRequested(position) { if (page.body) page.body.textArea.cursorPosition = position }
        function onFocusCleared() { page.forceActiveFocus() }
    }

    // ---- the page background
    Image {
        objectName: "backgroundPicture"
        anchors.fill: parent
        anchors.bottomMargin: Math.max(0, page.backgroundBottomPadding)
        visible: page.look !== null && page.look.backgroundPicture !== ""
        opacity: page.look ? page.look.backgroundOpacity : 0
        fillMode: Image.PreserveAspectCrop
        verticalAlignment: Image.AlignBottom
        source: visible ? "qrc:/qt/qml/Diary/" + page.look.backgroundPicture : ""
    }
    Image {
        objectName: "foregroundPicture"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(0, page.backgroundBottomPadding)
        visible: page.look !== null && page.look.foregroundPicture !== ""
        opacity: page.look ? page.look.foregroundOpacity : 0
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignRight
        source: visible ? "qrc:/qt/qml/Diary/" + page.look.foregroundPicture : ""
    }

    // ---- app bar: header and date row
    Rectangle {
        id: appBar
        objectName: "noteAppBar"
        z: 2
        y: AppBannerState.pageTopPadding
        width: parent.width
        height: 112
        color: page.appBarColor

        DiaryAppBar {
            id: header
            objectName: "noteHeader"
            width: parent.width
            leadingAssetName: "assets/common/back_icon.svg"
            backgroundColor: page.ready && page.cubit.hasBackground ? Qt.rgba(0, 0, 0, 0.001) : page.appBarColor
            animateActions: true
            actionsKey: !page.ready ? "" : page.cubit.readOnly ? "read_mode" : "edit_mode_" + page.cubit.hasData
            onLeadingTapped: controller.backTapped()
            // Chosen when the bar builds the row for a new key, so that the row matches the mode.
            actions: page.ready ? modeActions : null
        }
        DateSelectorButton {
            id: dateButton
            cubit: page.cubit
            textColor: page.textColor
            anchors.top: header.bottom
            anchors.topMargin: 8
            x: !page.ready || page.cubit.alignment === Qt.AlignLeft ? 8
               : page.cubit.alignment === Qt.AlignRight ? parent.width - width - 8 : (parent.width - width) / 2
            onTapped: controller.dateTapped()
        }
        Separator {
            anchors.bottom: parent.bottom
            width: parent.width
            visible: page.ready && !page.cubit.hasBackground && page.cubit.appBarType === 0
        }
    }
    Component {
        id: modeActions
        Loader {
            Component.onCompleted: sourceComponent = page.cubit.readOnly ? readActions : editActions
        }
    }
    Component {
        id: readActions
        Row {
            spacing: 4
            DiaryIcon {
                objectName: "btn:edit"
                assetName: "assets/common/edit_icon.svg"
                accessibleName: Texts.edit
                tint: page.textColor
                onTapped: controller.editTapped()
            }
            DiaryMenuButton {
                objectName: "btn:more"
                itemBuilder: Component {
                    DiaryMenuOption {
                        objectName: "btn:delete"
                        title: Texts.delete_
                        assetName: "assets/note_screen/delete_icon.svg"
                        color: ThemeProvider.theme.colors.textNegative
                        optionWidth: 168
                        onTapped: controller.deleteTapped()
                    }
                }
            }
        }
    }
    Component {
        id: editActions
        Item {
            width: done.visible ? done.width + 8 : 0
            height: 40
            AnimatedRoundedButton {
                id: done
                objectName: "btn:done"
                width: 96
                visible: page.ready && page.cubit.hasData
                anchors.verticalCenter: parent.verticalCenter
                size: "small"
                type: "positive"
                backgroundColor: AppThemeState.theme.colors.primary
                text: Texts.done
                onPressed: controller.doneTapped()
            }
        }
    }

    // ---- the page content
    Flickable {
        id: flick
        objectName: "noteScroll"
        anchors.top: appBar.bottom
        anchors.bottom: toolbar.top
        width: parent.width
        clip: true
        interactive: page.ready && !page.cubit.hasActiveSticker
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
                visible: page.ready && page.cubit.shouldShowMood
                width: parent.width
                height: visible ? 16 + 50 : 0
                Item {
                    y: 16
                    width: 50
                    height: 50
                    x: !page.ready || page.cubit.alignment === Qt.AlignLeft ? 0
                       : page.cubit.alignment === Qt.AlignRight ? column.width - width : (column.width - width) / 2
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
                        onClicked: controller.moodTapped()
                    }
                    KeyboardFocus {
                        name: Texts.editMoodDialogTitle
                        radius: 14
                        onActivated: controller.moodTapped()
                    }
                }
            }

            // The title.
            Item {
                width: parent.width
                height: titleField.visible ? titleField.height + 14 : 0
                visible: page.ready && page.cubit.shouldShowTitle
                TextField {
                    id: titleField
                    objectName: "field:title"
                    Accessible.name: Texts.title
                    y: 14
                    width: parent.width
                    padding: 0
                    background: null
                    readOnly: !page.ready || page.cubit.readOnly
                    text: page.ready ? page.cubit.shownTitle : ""
                    placeholderText: Texts.title
                    placeholderTextColor: page.placeholderColor
                    color: page.textColor
                    font.family: page.ready ? page.cubit.fontFamily : "Nunito"
                    font.pixelSize: page.ready ? page.cubit.titlePixelSize : 24
                    font.weight: Font.DemiBold
                    horizontalAlignment: page.ready ? page.cubit.alignment : Text.AlignLeft
                    onTextEdited: {
                        page.cubit.title = text
                        // The holder keeps what fits.
                        if (text !== page.cubit.shownTitle)
                            text = page.cubit.shownTitle
                    }
                    onAccepted: page.cubit.onTitleSubmitted()
                    onActiveFocusChanged: page.cubit.setTitleFocused(activeFocus)
                    TapHandler {
                        enabled: page.ready && page.cubit.readOnly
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
                    readOnly: page.cubit.readOnly
                    isEmpty: page.cubit.isTextEmpty
                    placeholderText: Texts.note
                    textColor: page.textColor
                    placeholderColor: page.placeholderColor
                    textPixelSize: page.cubit.textPixelSize
                    fontFamily: page.cubit.fontFamily
                    lineHeight: page.cubit.lineHeight
                    alignment: page.cubit.alignment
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
                height: page.ready && page.cubit.shouldShowListBottomSheet ? page.listBottomSheetHeight : 0
            }
        }

        // The placed stickers, last on top; a dragged sticker keeps its view while the list
        // is replaced on every move.
        PlacedStickerLayer {
            objectName: "placedStickers"
            width: flick.width
            height: flick.height
            stickers: page.ready ? page.cubit.stickers : []
            activeStickerId: page.ready ? page.cubit.activeStickerId : null
            areaWidth: page.ready ? page.cubit.stickerAreaWidth : 0
            areaHeight: page.ready ? page.cubit.stickerAreaHeight : 0
            // Re-read when the mode, the title or the mood changes.
            deviationFor: sticker => page.ready ? (page.cubit.readOnly, page.cubit.shownTitle,
                page.cubit.selectedMood.value, page.cubit.getDeviationForStickerInReadMode(sticker.id)) : 0
            onStickerTapped: stickerId => { controller.hideKeyboard(); page.cubit.selectSticker(stickerId) }
            onRemoveRequested: stickerId => page.cubit.removeSticker(stickerId)
            onMoveRequested: position => page.cubit.changePosition(position)
            onRotateRequested: angle => page.cubit.changeRotation(angle)
        }
    }

    // ---- the toolbar, in edit mode
    Rectangle {
        id: toolbar
        objectName: "noteToolbar"
        anchors.bottom: persistentSheet.top
        width: parent.width
        visible: page.ready && !page.cubit.readOnly
        height: visible ? (page.ready && page.cubit.bottomBarType === 1 ? 55 : 56) : 0
        color: page.bottomBarColor
        Behavior on height { NumberAnimation { duration: 200 } }
        Rectangle {
            visible: page.ready && page.cubit.bottomBarType === 0
            width: parent.width
            height: 1
            color: ThemeProvider.theme.colors.stroke
        }
        Row {
            anchors.centerIn: parent
            spacing: (toolbar.width - 6 * 40) / 7
            Repeater {
                model: [["addTemplate", "template_icon"], ["addPhoto", "image_icon"],
                        ["editTextStyle", "text_style_icon"], ["addLists", "list_icon"],
                        ["addBackground", "background_icon"], ["addSticker", "sticker_icon"]]
                delegate: ToolbarIcon {
                    required property var modelData
                    option: modelData[0]
                    pictureName: modelData[1]
                    accessibleName: ({addTemplate: Texts.templates, addPhoto: Texts.chooseImage,
                                      editTextStyle: Texts.textStyle, addLists: Texts.list,
                                      addBackground: Texts.background, addSticker: Texts.sticker_standard})[option]
                    dark: page.dark
                    onTapped: controller.toolbarTapped(option)
                    Component.onCompleted: if (option === "addTemplate" && page.ready)
                        page.cubit.setTemplateIconRect(mapToItem(page, 0, 0, width, height))
                }
            }
        }
    }

    // ---- the persistent sheet: stickers win over lists
    NoteBottomSheet {
        id: persistentSheet
        anchors.bottom: parent.bottom
        width: parent.width
        readonly property bool stickers: page.ready && page.cubit.shouldShowStickerBottomSheet
        readonly property bool lists: page.ready && page.cubit.shouldShowListBottomSheet && !stickers
        readonly property bool open: stickers || lists
        // At once, not after the sheet has slid away: keys typed meanwhile belong to the entry.
        onOpenChanged: if (!open) controller.sheetClosed()
        height: stickers ? page.bottomSheetHeight : lists ? page.listBottomSheetHeight : 0
        visible: height > 0
        Behavior on height { NumberAnimation { duration: 200 } }
        Loader {
            anchors.fill: parent
            source: persistentSheet.stickers ? "decorations/StickersBottomSheet.qml"
                  : persistentSheet.lists ? "decorations/ListsBottomSheet.qml" : ""
            onLoaded: {
                item.cubit = page.cubit
                item.dark = page.dark
                if (item.stickerChosen)
                    item.stickerChosen.connect((name) => controller.stickerChosen(name))
                item.closeRequested.connect(() => {
                    if (persistentSheet.stickers) {
                        page.cubit.deactivateStickerBottomSheetIfNeeded()
                    } else {
                        page.cubit.deactivateListBottomSheetIfNeeded()
                    }
                })
            }
        }
    }

    // ---- the modal sheets: text style and backgrounds
    Popup {
        id: modalSheet
        objectName: "modalSheet"
        property string kind
        property bool closedByDone: false
        function show(file, kind) {
            modalSheet.kind = kind
            closedByDone = false
            modalLoader.source = file
            open()
        }
        parent: page
        y: page.height - height
        width: page.width
        height: Math.min(page.bottomSheetHeight, 420)
        padding: 0
        modal: true
        dim: false
        // With the keyboard while open, so Esc closes the sheet, not the page.
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: null
        contentItem: NoteBottomSheet {
            Loader {
                id: modalLoader
                anchors.fill: parent
                onLoaded: {
                    item.cubit = page.cubit
                    item.dark = page.dark
                    item.closeRequested.connect(() => {
                        modalSheet.closedByDone = true
                        modalSheet.close()
                    })
                }
            }
        }
        onClosed: {
            if (kind === "textStyle")
                page.cubit.trackTextStyleSave()
            else if (kind === "backgrounds")
                page.cubit.trackAddBackgroundSave(closedByDone)
            modalLoader.source = ""
            controller.sheetClosed()
        }
    }

    // ---- the photo source choice
    Popup {
        id: pickerSheet
        objectName: "imagePickerSheet"
        parent: page
        y: page.height - height
        width: page.width
        height: pickerList.implicitHeight
        padding: 0
        modal: true
        dim: true
        focus: true
        background: null
        contentItem: DiaryModalBottomSheet {
            id: pickerList
            BottomSheetItem {
                objectName: "btn:takePhoto"
                iconPath: "assets/note_screen/camera_icon.svg"
                label: Texts.takePhoto
                onTapped: controller.pickPhotos(true)
            }
            BottomSheetItem {
                objectName: "btn:chooseImage"
                iconPath: "assets/note_screen/gallery_icon.svg"
                label: Texts.chooseImage
                onTapped: controller.pickPhotos(false)
            }
        }
    }

    // Sticker positions are fractions of the room under the app bar as read mode has it: the
    // toolbar and the sheets come and go over it without moving a sticker.
    function reportLayout() {
        if (ready)
            cubit.setNoteContentConstraints(flick.width, page.height - flick.y, ViewInsets.keyboardInset)
    }
    function reportScroll() {
        if (!ready)
            return
        cubit.setScrollMetrics(flick.contentY, Math.max(0, flick.contentHeight - flick.height))
        const contentTop = column.mapToItem(page, 0, 0).y
        const contentBottom = column.mapToItem(page, 0, column.height).y
        cubit.updateBarTypes(appBar.y + appBar.height, contentTop, contentBottom,
                             toolbar.visible ? toolbar.y : page.height)
    }

    // templates: the tutorial and the suggestion over the whole page, the suggestion on top
    TemplateViewLogic { id: templateLogic }
    // The toolbar's template icon as laid out now (the state holder's copy may predate the layout).
    function templateIconRect() {
        const find = item => {
            if (item.option === "addTemplate" && item.width > 0)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i])
                if (found)
                    return found
            }
            return null
        }
        const icon = find(page)
        return icon ? icon.mapToItem(page, 0, 0, icon.width, icon.height) : page.cubit.getTemplateIconRect()
    }
    Loader {
        objectName: "templateTutorialLayer"
        anchors.fill: parent
        z: 1000
        active: page.ready && page.cubit.templateTutorialMode !== ""
        sourceComponent: TemplateTutorialOverlay {
            mode: page.cubit.templateTutorialMode
            iconRect: page.templateIconRect()
            onOpenRequested: page.controller.openTemplateScreen(false)
            onCloseRequested: page.cubit.onTemplateTutorialCloseTap()
        }
    }
    Loader {
        objectName: "templateSuggestionLayer"
        anchors.fill: parent
        z: 1001
        active: page.ready && page.cubit.suggestionTemplate !== ""
        sourceComponent: TemplateSuggestionOverlay {
            templateName: page.cubit.suggestionTemplate
            iconRect: page.templateIconRect()
            onAnswerRequested: name => templateLogic.answerSuggestion(page.cubit, name)
            onCloseRequested: page.cubit.onTemplateSuggestionCloseTap()
        }
    }
}
