pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The preview of one template: its picture band, the title, every question and "Add". Add
// closes with true (the picker then returns the template); the close control without a value.
DiaryCustomDialog {
    id: frame
    required property var card
    readonly property real previewScale: logic.previewScale(Math.min(Screen.width, Screen.height))
    TemplateViewLogic { id: logic }

    dialogName: "templateInfo"
    noPadding: true

    Item {
        width: parent.width
        height: band.height + body.height

        Rectangle { // the preview band, top corners rounded
            id: band
            objectName: "templatePreviewBand"
            width: parent.width
            height: 140 * frame.previewScale
            radius: 10
            clip: true
            color: ThemeProvider.theme.isDark ? frame.card.darkColor : frame.card.lightColor
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: parent.radius
                color: parent.color
            }
            Image {
                anchors.right: parent.right
                anchors.rightMargin: frame.card.previewRight * frame.previewScale
                anchors.bottom: parent.bottom
                anchors.bottomMargin: frame.card.previewBottom * frame.previewScale
                width: frame.card.previewWidth * frame.previewScale
                height: frame.card.previewHeight * frame.previewScale
                sourceSize: Qt.size(width, height)
                fillMode: Image.PreserveAspectCrop
                source: frame.card.picture
            }
        }

        Column {
            id: body
            anchors.top: band.bottom
            x: 18
            width: parent.width - 36
            topPadding: 24
            bottomPadding: 24
            Text {
                width: parent.width
                wrapMode: Text.Wrap
                text: frame.card.title
                font: ThemeProvider.theme.h5SemiBold.font
                color: ThemeProvider.theme.h5SemiBold.color
            }
            Item {
                objectName: "templateQuestionsBox"
                width: parent.width
                height: Math.min(questions.height, 264 * frame.previewScale)
                clip: true
                Flickable {
                    id: questionsFlick
                    anchors.fill: parent
                    contentHeight: questions.height
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: questions
                        width: parent.width
                        Repeater {
                            model: frame.card.questions
                            Text {
                                required property string modelData
                                width: questions.width
                                padding: 6
                                wrapMode: Text.Wrap
                                text: modelData
                                font.family: ThemeProvider.theme.baseTextStyle.font.family
                                font.pixelSize: 15
                                color: ThemeProvider.theme.colors.textPrimary
                            }
                        }
                    }
                }
                // The box's edges fade into the card.
                Rectangle {
                    width: parent.width; height: parent.height * 0.09
                    visible: questions.height > parent.height
                    gradient: Gradient {
                        GradientStop { position: 0; color: frame.card ? ThemeProvider.theme.colors.backgroundFloor2 : "transparent" }
                        GradientStop { position: 1; color: "transparent" }
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width; height: parent.height * 0.10
                    visible: questions.height > parent.height
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: ThemeProvider.theme.colors.backgroundFloor2 }
                    }
                }
            }
            Item { width: 1; height: 12 }
            AnimatedRoundedButton {
                objectName: "btn:add"
                anchors.horizontalCenter: parent.horizontalCenter
                size: "small2"
                type: "positive"
                backgroundColor: AppThemeState.theme.colors.primary
                text: Texts.add
                onPressed: {
                    logic.previewAddTapped(frame.card.name)
                    frame.close(true)
                }
            }
        }

        Rectangle { // close control
            objectName: "btn:close"
            x: parent.width - width - 12
            y: 12
            width: 14 + 22
            height: width
            radius: width / 2
            color: ThemeProvider.theme.colors.backgroundFloor2
            opacity: 0.9
            DiarySvgPicture {
                anchors.centerIn: parent
                width: 14; height: 14
                assetName: "assets/templates/cross_icon.svg"
                color: ThemeProvider.theme.colors.textPrimary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    logic.previewCloseTapped(frame.card.name)
                    frame.cancel()
                }
            }
        }
    }
}
