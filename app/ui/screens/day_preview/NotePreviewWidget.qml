import QtQuick
import Diary
import Plinth.Ui

// The preview of one entry inside a day card: time, title, mood, text extract and photo row,
// then a separator unless it is the card's last entry. Rows come from the card's entries model.
Item {
    id: preview
    required property int index
    required property string time
    required property string title
    required property int mood
    required property string moodPicture
    required property color moodColor
    required property string plainText
    required property bool stickersOnly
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
    // At its full height at once (see NoteDayPreviewWidget).
    Component.onCompleted: content.forceLayout()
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

    Column {
        id: content
        x: 6
        width: parent.width - 12
        topPadding: 6
        bottomPadding: 6
        spacing: 5
        height: Math.max(implicitHeight, preview.isSingleNote ? 90 : 0)

        Text {
            objectName: "noteTime"
            text: preview.time
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 12
            color: ThemeProvider.theme.colors.textSecondary
        }
        Text {
            objectName: "noteTitle"
            visible: preview.title !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: preview.title
            font: ThemeProvider.theme.subtitle1SemiBold.font
            color: ThemeProvider.theme.subtitle1SemiBold.color
        }
        DiarySvgPicture {
            id: moodPicture
            objectName: "noteMood"
            visible: preview.mood !== 0
            width: 24
            height: 24
            assetName: visible ? preview.moodPicture : ""
            // A mood without its picture shows a dot in its colour.
            Loader {
                anchors.fill: parent
                active: moodPicture.status === Image.Error
                sourceComponent: Rectangle { radius: 12; color: preview.moodColor }
            }
        }
        // The text, or "..." for an entry of stickers only (never long enough for "more").
        ExpandableText {
            objectName: preview.stickersOnly ? "noteStickersOnly" : "noteText"
            visible: fullText !== ""
            width: parent.width
            fullText: preview.stickersOnly ? "..." : preview.plainText
            onTapped: preview.logic.moreTapped()
        }
        // Made only for an entry with photos.
        Loader {
            active: preview.photoCount > 0
            visible: active
            width: parent.width
            height: active ? 55 : 0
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
