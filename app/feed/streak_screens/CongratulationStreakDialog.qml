import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// The completed streak: the gift, a title, a message and "Claim", with confetti over it.
Item {
    id: dialog
    objectName: "congratulationStreakDialog"
    width: 342
    height: card.height

    CongratulationStreakDialogController { id: controller }
    Component.onCompleted: controller.opened()

    Rectangle {
        id: card
        objectName: "congratulationCard"
        width: parent.width
        height: content.implicitHeight + 48
        radius: 24
        color: ThemeProvider.theme.colors.backgroundFloor2
        opacity: 0
        scale: 0.9
        Component.onCompleted: { opacity = 1; scale = 1 }
        Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutExpo } }
        Behavior on scale { NumberAnimation { duration: 300; easing.type: Easing.OutExpo } }

        Column {
            id: content
            anchors.centerIn: parent
            width: parent.width - 48
            spacing: 12

            DiarySvgPicture {
                objectName: "congratulationGift"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 80
                height: 80
                assetName: "assets/streak_screen/gift_icon_" + (ThemeProvider.theme.isDark ? "dark" : "light") + ".svg"
            }
            Text {
                objectName: "congratulationTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.streakCongratulationTitle
                font.family: "Nunito"
                font.pixelSize: ThemeProvider.theme.h5SemiBold.fontSize
                font.weight: ThemeProvider.theme.h5SemiBold.fontWeight
                color: ThemeProvider.theme.h5SemiBold.color
            }
            Text {
                objectName: "congratulationMessage"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Texts.streakCongratulationMessage
                font: ThemeProvider.theme.subtitle1.font
                color: ThemeProvider.theme.subtitle1.color
            }
            Item { width: 1; height: 4 }
            AnimatedRoundedButton {
                objectName: "congratulationClaimButton"
                width: parent.width
                size: "small"
                type: "positive"
                backgroundColor: ThemeProvider.theme.colors.primary
                text: Texts.claim
                onPressed: controller.claimTapped()
            }
        }
    }

    // Over the dialog, blasting from above the card.
    CongratulationConfetti {
        objectName: "congratulationConfetti"
        x: -dialog.x
        y: -dialog.y
        width: dialog.parent ? dialog.parent.width : dialog.width
        height: dialog.parent ? dialog.parent.height : dialog.height
    }
}
