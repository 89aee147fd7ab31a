import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// Offers the first question of one template while a new entry stays empty.
TemplateOverlay {
    id: overlay
    required property string templateName
    signal answerRequested(string templateName)
    signal closeRequested()

    objectName: "templateSuggestionOverlay"
    readonly property var suggestion: logic.suggestionCard(templateName)
    cardWidthFor: available => logic.suggestionCardWidth(available)
    cardColor: ThemeProvider.theme.isDark ? suggestion.darkColor : suggestion.lightColor
    Component.onCompleted: logic.suggestionShown()

    TemplateViewLogic { id: logic }

    function answer(type) {
        overlay.answerRequested(templateName)
        logic.suggestionAnswered(type, templateName)
    }

    Rectangle {
        id: card
        objectName: "templateSuggestionCard"
        width: parent.width
        height: Math.max(width * 0.35, content.height)
        radius: 10
        clip: true
        color: overlay.cardColor

        MouseArea {
            objectName: "suggestionCardTouch"
            enabled: overlay.armed
            anchors.fill: parent
            onClicked: overlay.answer("click")
        }
        Image {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: card.width * 0.35
            sourceSize.height: height
            fillMode: Image.PreserveAspectFit
            source: overlay.suggestion.picture
            opacity: ThemeProvider.theme.isDark ? 0.8 : 1.0
        }
        Column {
            id: content
            x: 14
            width: parent.width * 0.75 - 28
            topPadding: 14
            bottomPadding: 14
            spacing: 12
            Text {
                objectName: "suggestionQuestion"
                width: parent.width
                wrapMode: Text.Wrap
                text: overlay.suggestion.firstQuestion
                font: ThemeProvider.theme.subtitle2SemiBold.font
                color: ThemeProvider.theme.subtitle2SemiBold.color
            }
            TemplateActionButton {
                objectName: "btn:answer"
                enabled: overlay.armed
                label: Texts.answer
                onTapped: overlay.answer("button")
            }
        }
        Item {
            objectName: "btn:close"
            x: parent.width - width - 8
            y: 8
            width: 14 + 14
            height: width
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: ThemeProvider.theme.colors.backgroundFloor2
                opacity: 0.8
            }
            DiarySvgPicture {
                anchors.centerIn: parent
                width: 14; height: 14
                assetName: "assets/templates/close_icon.svg"
                color: ThemeProvider.theme.colors.textPrimary
            }
            MouseArea {
                enabled: overlay.armed
                anchors.fill: parent
                onClicked: {
                    logic.suggestionClosed()
                    overlay.closeRequested()
                }
            }
        }
    }
}
