import QtQuick
import Diary
import Plinth.Ui

// The diary tab: the header, the theme picture and the feed.
Item {
    id: tab
    property MainScreenController mainController

    Rectangle {
        anchors.fill: parent
        color: ThemeProvider.theme.colors.backgroundFloor2
    }
    Text {
        objectName: "diaryTitle"
        x: 16
        y: AppBannerState.pageTopPadding + 12
        text: Texts.diary
        font: ThemeProvider.theme.h5SemiBold.font
        color: ThemeProvider.theme.colors.textPrimary
    }
}
