import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The one-time pointer at the toolbar's template icon. `mode` is "first" or "second".
TemplateOverlay {
    id: overlay
    required property string mode
    signal openRequested()
    signal closeRequested()

    objectName: "templateTutorialOverlay"
    cardWidthFor: available => logic.tutorialCardWidth(available)
    Component.onCompleted: logic.tutorialShown()

    TemplateViewLogic { id: logic }

    Rectangle {
        id: card
        objectName: "templateTutorialCard"
        readonly property real gap: logic.tutorialGap(width)
        width: parent.width
        height: content.height
        radius: 10
        clip: true
        color: overlay.cardColor

        MouseArea {
            objectName: "tutorialCardTouch"
            enabled: overlay.armed
            anchors.fill: parent
            onClicked: {
                logic.tutorialOpenTapped()
                overlay.openRequested()
            }
        }
        Column {
            id: content
            width: parent.width
            Rectangle {
                width: parent.width
                height: header.height + 16
                radius: 10
                color: "#F1ECFF"
                opacity: ThemeProvider.theme.isDark ? 0.8 : 1.0
                DiarySvgPicture {
                    id: header
                    anchors.centerIn: parent
                    width: card.width * 0.63
                    height: width * 96 / 200
                    assetName: "assets/templates/tutorial_overlay_header.svg"
                }
            }
            Item { width: 1; height: card.gap }
            Text {
                objectName: "tutorialQuestion"
                visible: overlay.mode === "first"
                x: 16; width: parent.width - 32
                wrapMode: Text.Wrap
                text: Texts.templates_tutorial_question
                font: ThemeProvider.theme.body2Bold.font
                color: ThemeProvider.theme.body2Bold.color
            }
            Item { visible: overlay.mode === "first"; width: 1; height: 2 }
            Text {
                objectName: "tutorialDescription"
                x: 16; width: parent.width - 32
                wrapMode: Text.Wrap
                text: overlay.mode === "first" ? Texts.templates_tutorial_desc : Texts.templates_tutorial_desc_2
                font.family: overlay.mode === "first" ? ThemeProvider.theme.baseTextStyle.font.family : ThemeProvider.theme.body2Bold.font.family
                font.pixelSize: overlay.mode === "first" ? 14 : ThemeProvider.theme.body2Bold.fontSize
                font.bold: overlay.mode !== "first"
                color: ThemeProvider.theme.colors.textPrimary
            }
            Item { width: 1; height: card.gap }
        }
        Item {
            objectName: "btn:close"
            x: parent.width - width - 2
            y: 2
            width: 16 + 12
            height: width
            DiarySvgPicture {
                anchors.centerIn: parent
                width: 16; height: 16
                assetName: "assets/templates/close_icon.svg"
                color: ThemeProvider.theme.colors.textPrimary
                opacity: 0.6
            }
            MouseArea {
                enabled: overlay.armed
                anchors.fill: parent
                onClicked: {
                    logic.tutorialCloseTapped()
                    overlay.closeRequested()
                }
            }
        }
    }
}
