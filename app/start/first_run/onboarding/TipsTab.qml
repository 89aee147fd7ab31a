pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Diary.Core
import Diary.ScreenKit
import Diary.Start
import Plinth.Ui

// Page 5: three tips and the button that ends the flow.
ColumnLayout {
    id: tab
    required property OnboardingController controller
    objectName: "tab:tips"
    spacing: 0

    Text {
        objectName: "tipsTitle"
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        wrapMode: Text.Wrap
        text: tab.controller.tipsTitle
        font.family: ThemeProvider.theme.baseTextStyle.font.family
        font.pixelSize: 26
        color: ThemeProvider.theme.colors.textPrimary
    }
    Flickable {
        ListScrollIndicator {}
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        clip: true
        contentHeight: tips.height + 12
        Column {
            id: tips
            y: 12
            width: parent.width
            topPadding: 8
            bottomPadding: 8
            Repeater {
                model: [
                    { image: "tip_1", title: Texts.tipOneTitle, message: Texts.tipOneMessage },
                    { image: "tip_2", title: Texts.tipTwoTitle, message: Texts.tipTwoMessage },
                    { image: "tip_3", title: Texts.tipThreeTitle, message: Texts.tipThreeMessage }
                ]
                delegate: Item {
                    id: tip
                    required property var modelData
                    width: tips.width
                    height: card.height + 16
                    Rectangle {
                        id: card
                        y: 8
                        width: parent.width
                        height: Math.max(80, texts.implicitHeight + 20)
                        radius: 8
                        border.width: 1
                        border.color: ThemeProvider.theme.colors.stroke
                        color: "transparent"
                        clip: true
                        DiarySvgPicture {
                            x: 1
                            y: 1
                            width: 100
                            height: card.height - 2
                            fillMode: Image.PreserveAspectCrop
                            assetName: "assets/onboarding_screen/" + tip.modelData.image + ".svg"
                        }
                        Column {
                            id: texts
                            x: 100 + 12
                            y: 10
                            width: card.width - 100 - 24
                            spacing: 4
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: tip.modelData.title
                                font: ThemeProvider.theme.subtitle2SemiBold.font
                                color: ThemeProvider.theme.colors.textPrimary
                            }
                            Text {
                                width: parent.width
                                wrapMode: Text.Wrap
                                text: tip.modelData.message
                                font.family: ThemeProvider.theme.baseTextStyle.font.family
                                font.pixelSize: 12
                                color: ThemeProvider.theme.colors.textSecondary
                            }
                        }
                    }
                }
            }
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 28
        color: ThemeProvider.theme.colors.backgroundFloor1
    }
    AnimatedRoundedButton {
        objectName: "btn:gotIt"
        Layout.fillWidth: true
        Layout.margins: 16
        size: "large"
        type: "positive"
        text: Texts.gotIt
        isEnabled: !tab.controller.finishing
        onPressed: tab.controller.gotItTapped()
    }
}
