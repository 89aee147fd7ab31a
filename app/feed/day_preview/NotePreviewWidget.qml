pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// The preview of one entry inside a day card: time, title, mood, text extract and photo row,
// then a separator unless it is the card's last entry. Rows come from the card's entries model.
Item {
    id: preview
    required property int index
    required property var note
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
    height: content.height * visibleFactor
    opacity: visibleFactor
    clip: visibleFactor < 1

    // Time, title, mood, the text extract and the separator, drawn by one item that also takes
    // the taps; the photo row on it.
    NotePreviewBody {
        id: content
        objectName: "notePreviewTouch"
        width: parent.width
        height: implicitHeight
        note: preview.note
        isLast: preview.isLast
        minimumContentHeight: preview.isSingleNote ? 90 : 0
        moreText: Texts.more
        Accessible.role: Accessible.StaticText
        Accessible.name: accessibleText
        onTapped: preview.logic.open(preview.index)
        onHeld: preview.logic.showMenu(preview.index)
        onMoreTapped: preview.logic.moreTapped()
        KeyboardFocus {
            name: content.accessibleText
            group: "feed"
            verticalArrows: true
            onActivated: preview.logic.open(preview.index)
        }

        // Made only for an entry with photos.
        BoundLoader {
            active: content.hasPhotos
            x: 6
            y: content.photoRowY
            width: content.contentWidth
            height: 55
            // The row outlives the card's state by a moment when the card goes.
            sourceComponent: NoteImagePreviewWidget {
                y: 5
                loadPhotos: preview.loadPhotos
                tiles: preview.photosRevision >= 0 && preview.logic ? preview.logic.photoTiles(preview.index, content.contentWidth) : []
                onTapped: preview.logic.photoTapped(preview.index)
            }
        }
    }
}
