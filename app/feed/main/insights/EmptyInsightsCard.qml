import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// A chart card without enough data: the message and "Tap to add"; the whole card is the tap.
InsightsCard {
    id: card
    property string message
    signal tapped()

    bottomPadding: 0

    Column {
        width: parent.width
        Item { width: 1; height: 2 }
        Text {
            width: parent.width
            text: card.message
            wrapMode: Text.WordWrap
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 14
            color: ThemeProvider.theme.baseTextStyle.color
        }
        Item { width: 1; height: 16 }
        Separator {}
        Item {
            width: parent.width
            height: action.height + 16
            Text {
                id: action
                anchors.right: parent.right
                y: 8
                text: Texts.emptyCardAction
                font: ThemeProvider.theme.subtitle2SemiBold.font
                color: AppThemeState.theme.colors.primary
            }
        }
    }

    Rectangle {
        parent: card
        anchors.fill: parent
        radius: 8
        color: ThemeProvider.theme.colors.highlight
        visible: touch.pressed
    }
    MouseArea {
        id: touch
        parent: card
        objectName: "emptyCardTap"
        anchors.fill: parent
        onClicked: card.tapped()
    }
}
