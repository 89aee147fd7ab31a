import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// Announces the templates once: "Try it" closes with true, "Cancel" with false.
DiaryCustomDialog {
    id: frame
    dialogName: "templateWhatsNew"
    noPadding: true

    Column {
        width: parent.width
        TemplatePromotionArt {
            objectName: "templateWhatsNewHeader"
            width: parent.width
            height: 128
            topRadius: 16
            foregroundHeight: 128 - 13
        }
        Column {
            x: 24
            width: parent.width - 48
            topPadding: 24
            bottomPadding: 24
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: Texts.templates_tutorial_question
                font: ThemeProvider.theme.h5SemiBold.font
                color: ThemeProvider.theme.h5SemiBold.color
            }
            Item { width: 1; height: 8 }
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: Texts.templates_explanation + " " + Texts.templates_tutorial_desc
                font.family: ThemeProvider.theme.baseTextStyle.font.family
                font.pixelSize: 17
                color: ThemeProvider.theme.colors.textSecondary
            }
            Item { width: 1; height: 34 }
            Row {
                spacing: 8
                AnimatedRoundedButton {
                    objectName: "btn:cancel"
                    width: (frame.card.width - 48 - 8) / 2
                    size: "small"
                    type: "neutral"
                    text: Texts.cancel
                    onPressed: frame.close(false)
                }
                AnimatedRoundedButton {
                    objectName: "btn:tryIt"
                    width: (frame.card.width - 48 - 8) / 2
                    size: "small"
                    type: "positive"
                    backgroundColor: AppThemeState.theme.colors.primary
                    text: Texts.tryIt
                    onPressed: frame.close(true)
                }
            }
        }
    }
}
