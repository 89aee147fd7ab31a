import QtQuick
import Diary.Core
import Diary.Editor
import Plinth.Ui

// The calendar's and insights' invitation to write from a template. `from` is the placement
// sent with its events ("calender" or "insights"); tapped() is the host tab's action.
Item {
    id: banner
    required property string from
    signal tapped()

    objectName: "templatePromotionBanner"
    height: Math.max(texts.height + 28, 110)

    TemplateViewLogic { id: logic }
    Component.onCompleted: logic.bannerShown(from)

    function tap() {
        banner.tapped()
        logic.bannerTapped(from)
    }

    TemplatePromotionArt {
        anchors.fill: parent
        radius: 14
        backgroundHeight: 67
        foregroundHeight: 84
        foregroundCentred: false
        foregroundOverhang: 27
    }
    MouseArea {
        objectName: "bannerTouch"
        anchors.fill: parent
        onClicked: banner.tap()
    }
    Column {
        id: texts
        x: 14
        y: 14
        width: parent.width * 0.75 - 28
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: Texts.templates_tutorial_question
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 16
            font.bold: true
            color: ThemeProvider.theme.colors.textPrimary
        }
        Item { width: 1; height: 2 }
        Text {
            width: parent.width
            wrapMode: Text.Wrap
            text: Texts.templates_tutorial_desc
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 14
            color: ThemeProvider.theme.colors.textPrimary
        }
        Item { width: 1; height: 14 }
        TemplateActionButton {
            objectName: "btn:tryIt"
            label: Texts.tryIt
            onTapped: banner.tap()
        }
    }
}
