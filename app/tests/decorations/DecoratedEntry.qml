import QtQuick
import Diary
import Plinth.Ui

// An entry page as the note screen lays it out: the background under the body text with a
// picture list, and three placed stickers, one of them selected.
Rectangle {
    id: entry
    required property RichTextController controller
    width: 390
    height: 700
    color: ThemeProvider.theme.colors.backgroundFloor1

    EntryBackground {
        anchors.fill: parent
        background: "rabbit"
        themePageColor: entry.color
    }
    Text {
        x: 20
        y: 24
        text: "A sunny Saturday"
        font.family: "Nunito"
        font.pixelSize: 24
        font.weight: Font.DemiBold
        color: AppThemeState.theme.colors.textPrimary
    }
    DiaryTextEditor {
        x: 20
        y: 70
        width: parent.width - 40
        controller: entry.controller
        textColor: AppThemeState.theme.colors.textPrimary
        fontFamily: "Nunito"
    }
    PlacedStickerLayer {
        objectName: "stickerLayer"
        anchors.fill: parent
        stickers: [
            {id: 1, type: "corgi", dx: 0.55, dy: 0.30, rotation: -0.2},
            {id: 2, type: "love", dx: 0.08, dy: 0.50, rotation: 0.3},
            {id: 3, type: "bubbleTea", dx: 0.60, dy: 0.52, rotation: 0.0}
        ]
        activeStickerId: 3
    }
}
