import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// One template of the picker: its picture at the bottom right, the title, the description,
// "Add" and the info button. The card opens the preview.
Rectangle {
    id: card
    required property var template
    signal previewRequested(string type)
    signal addRequested()

    objectName: "templateCard:" + template.name
    radius: 10
    clip: true
    color: ThemeProvider.theme.isDark ? template.darkColor : template.lightColor
    height: Math.max(134, texts.height + 28)

    MouseArea {
        objectName: "cardTouch"
        anchors.fill: parent
        onClicked: card.previewRequested("card")
    }
    Image {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 134
        fillMode: Image.PreserveAspectFit
        sourceSize.height: 134
        source: card.template.picture
        opacity: ThemeProvider.theme.isDark ? 0.8 : 1.0
    }
    Column {
        id: texts
        x: 14
        y: 14
        width: parent.width - 28
        Text {
            width: parent.width
            text: card.template.title
            wrapMode: Text.Wrap
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 16
            font.bold: true
            color: ThemeProvider.theme.colors.textPrimary
        }
        Item { width: 1; height: 2 }
        Text {
            width: parent.width - 110 + 14
            text: card.template.description
            wrapMode: Text.Wrap
            font: ThemeProvider.theme.body2.font
            color: ThemeProvider.theme.body2.color
        }
        Item { width: 1; height: 14 }
        Row {
            spacing: 12
            TemplateActionButton {
                objectName: "btn:add"
                label: Texts.add
                onTapped: card.addRequested()
            }
            Rectangle {
                objectName: "btn:info"
                width: 20 + 2 * 6.85
                height: width
                radius: 8
                color: ThemeProvider.theme.colors.backgroundFloor2
                DiarySvgPicture {
                    anchors.centerIn: parent
                    width: 20; height: 20
                    assetName: "assets/templates/info_icon.svg"
                    color: ThemeProvider.theme.colors.textPrimary
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: card.previewRequested("button")
                }
            }
        }
    }
}
