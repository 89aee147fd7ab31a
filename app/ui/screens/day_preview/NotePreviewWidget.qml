import QtQuick
import Diary
import Plinth.Ui

// The preview of one entry inside a day card: time, title, mood, text extract and photo row,
// then a separator unless it is the card's last entry. Rows come from the card's entries model.
Item {
    id: preview
    required property int index
    required property var note
    required property int photoCount
    required property bool isLast
    required property int photosRevision
    // The card's NoteDayPreviewState.
    property NoteDayPreviewState logic
    property bool isSingleNote: false
    property bool loadPhotos: true
    // 0 to 1 while this entry appears or disappears (see NoteDayPreviewWidget).
    property real visibleFactor: 1

    objectName: "notePreview"
    width: parent ? parent.width : 0
    height: (content.height + separatorBox.height) * visibleFactor
    opacity: visibleFactor
    clip: visibleFactor < 1

    Rectangle {
        objectName: "pressedHighlight"
        width: parent.width
        height: content.height
        color: ThemeProvider.theme.colors.highlight
        opacity: touch.pressed ? 1 : 0
    }
    MouseArea {
        id: touch
        objectName: "notePreviewTouch"
        width: parent.width
        height: content.height
        onClicked: preview.logic.open(preview.index)
        onPressAndHold: preview.logic.showMenu(preview.index)
    }

    // Time, title, mood and the text extract, drawn by one item; the photo row below them.
    NotePreviewBody {
        id: content
        objectName: "noteBody"
        x: 6
        width: parent.width - 12
        height: Math.max(implicitHeight, preview.isSingleNote ? 90 : 0)
        note: preview.note
        Accessible.role: Accessible.StaticText
        Accessible.name: accessibleText
        onMoreTapped: preview.logic.moreTapped()

        // Made only for an entry with photos.
        Loader {
            active: preview.photoCount > 0
            y: content.photoRowY
            width: parent.width
            height: 55
            sourceComponent: NoteImagePreviewWidget {
                y: 5
                loadPhotos: preview.loadPhotos
                tiles: preview.photosRevision >= 0 ? preview.logic.photoTiles(preview.index, content.width) : []
                onTapped: preview.logic.photoTapped(preview.index)
            }
        }
    }

    Item {
        id: separatorBox
        anchors.top: content.bottom
        width: parent.width
        height: preview.isLast ? 0 : 20
        Behavior on height { NumberAnimation { duration: 50 } }
        // Fades with the gap as the entry becomes (or stops being) the last one.
        Rectangle {
            objectName: "noteSeparator"
            x: 6
            y: 10
            width: parent.width - 6
            height: 1
            visible: separatorBox.height > 0
            color: ThemeProvider.theme.colors.stroke
            opacity: separatorBox.height / 20
        }
    }
}
