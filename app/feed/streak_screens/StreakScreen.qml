import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// "/streak": the days of the seven-day streak counted so far, ending in the gift.
Rectangle {
    id: page
    objectName: "streakScreen"
    property bool fromNote: false
    // Read by the route as the screen is built; a broken streak reads 0.
    property int streakActionsCount: 0
    readonly property alias controller: controller

    color: ThemeProvider.theme.colors.backgroundFloor2

    StreakScreenController {
        id: controller
        fromNote: page.fromNote
        actionsCount: page.streakActionsCount
    }

    Component.onCompleted: controller.opened()
    PageStack.onRemoved: controller.removed()

    Item {
        id: closeButton
        objectName: "streakCloseButton"
        x: 8
        y: AppBannerState.pageTopPadding + 8
        width: 48
        height: 48
        DiarySvgPicture {
            anchors.centerIn: parent
            width: 24
            height: 24
            assetName: "assets/common/close_icon.svg"
            color: ThemeProvider.theme.colors.textPrimary
        }
        MouseArea {
            objectName: "streakCloseTouchArea"
            anchors.fill: parent
            onClicked: controller.closeTapped()
        }
    }

    Column {
        id: content
        anchors.top: closeButton.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 16

        DiarySvgPicture {
            objectName: "streakFireIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 152
            height: 152
            assetName: "assets/streak_screen/fire_icon.svg"
            color: ThemeProvider.theme.colors.primary
        }
        Text {
            objectName: "streakCountText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: controller.countText
            font: ThemeProvider.theme.h4SemiBold.font
            color: ThemeProvider.theme.h4SemiBold.color
        }
        Text {
            objectName: "streakKeepText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Texts.keepYourJournaling
            font: ThemeProvider.theme.h6.font
            color: ThemeProvider.theme.h6.color
        }
        Item { width: 1; height: 16 }
        StreakChart {
            objectName: "streakChart"
            width: parent.width
            cells: controller.cells
        }
    }

    AnimatedRoundedButton {
        objectName: "streakImInButton"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 24
        anchors.bottomMargin: 40
        size: "large"
        type: "positive"
        backgroundColor: ThemeProvider.theme.colors.primary
        text: Texts.imIn
        onPressed: controller.imInTapped()
    }
}
