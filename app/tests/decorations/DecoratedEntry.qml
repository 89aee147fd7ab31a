import QtQuick
import Diary.ScreenKit
import Diary.Editor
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
    DiarySvgPicture {
        x: 20
        y: 18
        width: 40
        height: 40
        assetName: "assets/moods/mood_5.svg"
    }
    Text {
        x: 70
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
            {id: 1, type: "corgi", x: 0.55, y: 0.30, rotation: -0.2},
            {id: 2, type: "love", x: 0.08, y: 0.50, rotation: 0.3},
            {id: 3, type: "bubbleTea", x: 0.60, y: 0.52, rotation: 0.0}
        ]
        activeStickerId: 3
    }
    // The bottom bar's toolbar pictures, and the other mood faces.
    Row {
        objectName: "toolbarPictures"
        y: parent.height
        x: 12
        spacing: 8
        Repeater {
            model: ["template_icon", "image_icon", "text_style_icon", "list_icon", "background_icon", "sticker_icon"]
            DiarySvgPicture {
                required property string modelData
                width: 40
                height: 40
                assetName: "assets/note_screen/" + modelData + (AppThemeState.theme.isDark ? "_dark.svg" : "_light.svg")
            }
        }
    }
    Row {
        y: parent.height + 56
        x: 12
        spacing: 10
        Repeater {
            model: [1, 2, 3, 4, 5]
            DiarySvgPicture {
                required property int modelData
                width: 48
                height: 48
                assetName: "assets/moods/mood_" + modelData + ".svg"
            }
        }
        DiarySvgPicture {
            width: 48
            height: 48
            assetName: "assets/note_screen/empty_mood.svg"
            color: AppThemeState.theme.colors.textPrimary
        }
    }
}
