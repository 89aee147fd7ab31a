pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The entry's body: rich text edited through the note screen's controller, with its placeholder
// and the list pictures drawn over the list lines.
Item {
    id: root

    required property RichTextController controller
    property bool readOnly: true
    property bool showCursor: !readOnly
    // The document counts as empty up to this length (0: the placeholder never shows).
    property int emptyDocumentLength: 1
    // Whether the placeholder shows; by default by the document's length.
    property bool isEmpty: controller.length <= emptyDocumentLength
    property string placeholderText
    property color textColor: "black"
    property color placeholderColor: Qt.rgba(textColor.r, textColor.g, textColor.b, 0.5)
    property int textPixelSize: 18
    property string fontFamily
    property real lineHeight: 0
    property int alignment: Text.AlignLeft
    // The part of the editor a scroll view around it shows, in the editor's coordinates: only
    // that part of the text is drawn.
    property real viewTop: 0
    property real viewHeight: height
    readonly property alias textArea: area
    // A tap on the read-only text, with the caret position under it.
    signal readOnlyTapped(int position)

    implicitHeight: area.implicitHeight + 10

    Binding { target: root.controller; property: "readOnly"; value: root.readOnly }

    TextArea {
        id: area
        objectName: "field:body"
        Accessible.name: root.placeholderText
        anchors { left: parent.left; right: parent.right; top: parent.top }
        padding: 0
        // The style's own side padding would set the text in from the title and the placeholder.
        leftPadding: 0
        rightPadding: 0
        // The placeholder decoration's space above the content.
        topPadding: 12
        background: null
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        readOnly: root.readOnly
        cursorVisible: root.showCursor && activeFocus
        selectByMouse: true
        color: root.textColor
        font.pixelSize: root.textPixelSize
        font.family: root.fontFamily
        horizontalAlignment: root.alignment

        // Complete, and still empty: the entry then opens straight into the view's document.
        // Until then the controller's positions are not this document's.
        property bool attached: false
        Component.onCompleted: {
            if (root.controller) {
                root.controller.attach(area.textDocument)
                attached = true
            }
        }
        Component.onDestruction: root.controller.detach()

        onSelectionStartChanged: root.controller.setSelection(selectionStart, selectionEnd)
        onSelectionEndChanged: root.controller.setSelection(selectionStart, selectionEnd)
        onCursorPositionChanged: root.controller.setSelection(selectionStart, selectionEnd)
        onLinkActivated: (link) => root.controller.launchUrl(link)

        Keys.onPressed: (event) => {
            if (event.matches(StandardKey.Copy)) {
                root.controller.copy(selectionStart, selectionEnd, "keyboard")
                event.accepted = true
            } else if (event.matches(StandardKey.Paste)) {
                root.controller.paste(selectionStart, selectionEnd, "keyboard")
                event.accepted = true
            } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                // Tab leaves the text for the next control, as in a form.
                const next = area.nextItemInFocusChain(event.key === Qt.Key_Tab)
                if (next)
                    next.forceActiveFocus(event.key === Qt.Key_Tab ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                event.accepted = true
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                       && (event.modifiers & Qt.ShiftModifier)) {
                // A plain line break, never a soft one.
                root.controller.insertLineBreak(selectionStart, selectionEnd)
                event.accepted = true
            }
        }

        // On the area itself: its own press handling (selection by mouse) keeps a handler
        // around it from ever seeing the tap.
        TapHandler {
            enabled: root.readOnly
            onTapped: (eventPoint) => root.readOnlyTapped(area.positionAt(eventPoint.position.x, eventPoint.position.y))
        }

        // The selection paste of the middle button takes the same road as a paste.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.MiddleButton | Qt.RightButton
            onClicked: (mouse) => {
                if (mouse.button === Qt.MiddleButton) {
                    const position = area.positionAt(mouse.x, mouse.y)
                    root.controller.paste(position, position, "tap")
                } else {
                    contextMenu.popup()
                }
            }
        }

        Menu {
            id: contextMenu
            objectName: "menu:body"
            MenuItem {
                objectName: "btn:copy"
                text: qsTr("Copy")
                enabled: area.selectionStart !== area.selectionEnd
                onTriggered: root.controller.copy(area.selectionStart, area.selectionEnd, "toolbar")
            }
            MenuItem {
                objectName: "btn:paste"
                text: qsTr("Paste")
                enabled: !root.readOnly
                onTriggered: root.controller.paste(area.selectionStart, area.selectionEnd, "toolbar")
            }
        }
    }

    BodyTextPainter {
        objectName: "bodyText"
        document: area.textDocument
        x: area.x
        width: area.width
        // Only the part of the text the scroll view shows.
        y: Math.max(0, Math.min(root.viewTop, area.height))
        height: Math.max(0, Math.min(root.viewTop + root.viewHeight, area.height) - y)
        documentOrigin: Qt.point(area.leftPadding, area.topPadding - y)
        color: area.color
        selectionColor: area.selectionColor
        selectedTextColor: area.selectedTextColor
        selectionStart: area.selectionStart
        selectionEnd: area.selectionEnd
        cursorPosition: area.cursorPosition
        cursorShown: area.cursorVisible
    }

    // Over the painted text, where the area has its lines.
    Item {
        x: area.x
        y: area.y
        width: area.width
        height: area.height
        // Pictures in place of the numbers of the list lines.
        Repeater {
            model: !area.attached || String(root.controller.listPicture) === "" ? [] : root.controller.listLinePositions
            delegate: DiarySvgPicture {
                required property int modelData
                // Placed again whenever the text's height changes (a compiled binding drops a bare read).
                readonly property rect line: area.contentHeight >= 0 ? area.positionToRectangle(modelData) : Qt.rect(0, 0, 0, 0)
                // Centred in the list lines' indent.
                x: (root.controller.listIndentWidth - width) / 2
                y: line.y + 2
                width: root.controller.listPictureSize
                height: root.controller.listPictureSize
                assetName: String(root.controller.listPicture)
                color: root.controller.listPictureKeepsColors ? "transparent" : root.textColor
            }
        }
    }

    // A long paste going in: taps on the text would put the caret into what is not drawn yet.
    MouseArea {
        objectName: "pasteHold"
        anchors.fill: area
        visible: root.controller.takingPaste
        acceptedButtons: Qt.AllButtons
        cursorShape: Qt.BusyCursor
    }
    Rectangle {
        objectName: "pasteBusy"
        visible: root.controller.takingPaste
        width: 64
        height: 64
        radius: 16
        color: ThemeProvider.theme.colors.backgroundFloor1
        border.color: Qt.rgba(root.textColor.r, root.textColor.g, root.textColor.b, 0.15)
        x: (root.width - width) / 2
        // In the middle of the part in view.
        y: Math.max(0, Math.min(root.viewTop + (root.viewHeight - height) / 2, root.height - height))
        BusyIndicator {
            anchors.centerIn: parent
            running: parent.visible
        }
    }

    Text {
        objectName: "placeholder:body"
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: area.topPadding }
        visible: root.isEmpty
        text: root.placeholderText
        color: root.placeholderColor
        enabled: !root.readOnly
        opacity: enabled ? 1 : 0.6
        font.pixelSize: root.textPixelSize
        font.family: root.fontFamily
        lineHeight: root.lineHeight > 0 ? root.lineHeight : 1
        horizontalAlignment: root.alignment
        wrapMode: Text.Wrap
    }
}
