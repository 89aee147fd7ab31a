pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Editor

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
    readonly property var look: ready ? (dark ? cubit.view.darkLook : cubit.view.lightLook) : null
    readonly property color barColorFirst: ready ? cubit.barColor(0, dark) : "white"
    readonly property color appBarColor: !ready || cubit.view.hasBackground ? "transparent"
                                                                     : cubit.barColor(cubit.view.appBarType, dark)
    readonly property color bottomBarColor: !ready || cubit.view.hasBackground ? "transparent"
                                                                        : cubit.barColor(cubit.view.bottomBarType, dark)
    readonly property color textColor: {
        if (!ready)
            return AppThemeState.theme.colors.textPrimary
        const c = AppThemeState.theme.colors
        return ({textPrimary: c.textPrimary, textTertiary: c.textTertiary, purple: c.purpleText,
                 pink: c.pinkText, green: c.greenText, red: c.redText})[cubit.view.textColorName] || c.textPrimary
    }
    readonly property color placeholderColor: ready && cubit.view.textColorName === "textPrimary"
        ? Qt.rgba(AppThemeState.theme.colors.defaultEmptyText.r, AppThemeState.theme.colors.defaultEmptyText.g,
                  AppThemeState.theme.colors.defaultEmptyText.b, 0.5)
        : Qt.rgba(textColor.r, textColor.g, textColor.b, 0.5)
    readonly property real bottomSheetHeight: height / 2.1
    readonly property real listBottomSheetHeight: bottomSheetHeight / 1.3
    // Computed once: the bottom inset, plus the toolbar when the page opened in edit mode.
    property real backgroundBottomPadding: -1
    property bool started: false
    readonly property DiaryTextEditor body: flick.editor
    function focusBody() { if (body) body.textArea.forceActiveFocus() }

    color: ready && cubit.view.hasBackground && look && look.hasPageColor ? look.pageColor : barColorFirst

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
        backgroundBottomPadding = ready && !cubit.view.readOnly ? 56 : 0
        // The page may be laid out before the state holder is there to be told.
        reportLayout()
        Qt.callLater(controller.firstFrame)
        Qt.callLater(launchLogic.firstFrameShown)
    }

    Connections {
        target: page.cubit
        function onTitleFocusRequested(caret) { flick.focusTitle(caret) }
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
    NoteHeader {
        id: appBar
        cubit: page.cubit
        controller: controller
        textColor: page.textColor
        barColor: page.appBarColor
        z: 2
        y: AppBannerState.pageTopPadding
        width: parent.width
    }

    // ---- the page content
    NoteBody {
        id: flick
        cubit: page.cubit
        controller: controller
        textColor: page.textColor
        placeholderColor: page.placeholderColor
        listBottomSheetHeight: page.listBottomSheetHeight
        started: page.started
        onLayoutChanged: page.reportLayout()
        onScrolled: page.reportScroll()
        anchors.top: appBar.bottom
        anchors.bottom: toolbar.top
        width: parent.width
    }

    // ---- the toolbar, in edit mode
    NoteToolbar {
        id: toolbar
        cubit: page.cubit
        controller: controller
        barColor: page.bottomBarColor
        dark: page.dark
        page: page
        anchors.bottom: persistentSheet.top
        width: parent.width
    }

    // ---- the persistent sheet: stickers win over lists
    NoteBottomSheet {
        id: persistentSheet
        anchors.bottom: parent.bottom
        width: parent.width
        readonly property bool stickers: page.ready && page.cubit.view.shouldShowStickerBottomSheet
        readonly property bool lists: page.ready && page.cubit.view.shouldShowListBottomSheet && !stickers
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
        const contentTop = flick.content.mapToItem(page, 0, 0).y
        const contentBottom = flick.content.mapToItem(page, 0, flick.content.height).y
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
    BoundLoader {
        objectName: "templateTutorialLayer"
        anchors.fill: parent
        z: 1000
        active: page.ready && page.cubit.view.templateTutorialMode !== ""
        sourceComponent: TemplateTutorialOverlay {
            mode: page.cubit.view.templateTutorialMode
            iconRect: page.templateIconRect()
            onOpenRequested: page.controller.openTemplateScreen(false)
            onCloseRequested: page.cubit.onTemplateTutorialCloseTap()
        }
    }
    BoundLoader {
        objectName: "templateSuggestionLayer"
        anchors.fill: parent
        z: 1001
        active: page.ready && page.cubit.view.suggestionTemplate !== ""
        sourceComponent: TemplateSuggestionOverlay {
            templateName: page.cubit.view.suggestionTemplate
            iconRect: page.templateIconRect()
            onAnswerRequested: name => templateLogic.answerSuggestion(page.cubit, name)
            onCloseRequested: page.cubit.onTemplateSuggestionCloseTap()
            // Fixed once made: the overlay the layer drops at the suggestion's end lives on
            // until it is deleted, and has no card for no name.
            Component.onCompleted: templateName = templateName
        }
    }
}
