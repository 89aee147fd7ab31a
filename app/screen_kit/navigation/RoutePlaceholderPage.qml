import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A plain page with its route name, for routes whose screen is not built yet.
Rectangle {
    id: page
    objectName: "routePlaceholderPage"
    property string routeName

    color: ThemeProvider.theme.colors.backgroundFloor2

    Image {
        id: header
        objectName: "screenHeaderImage"
        anchors.top: parent.top
        anchors.topMargin: AppBannerState.pageTopPadding
        width: parent.width
        height: width * 0.46
        fillMode: Image.PreserveAspectCrop
        source: "qrc:/qt/qml/Diary/" + AppThemeState.theme.screenHeaderImagePath
    }
    Text {
        objectName: "routeName"
        anchors.top: header.bottom
        anchors.topMargin: 32
        anchors.horizontalCenter: parent.horizontalCenter
        text: page.routeName
        font: ThemeProvider.theme.h4SemiBold.font
        color: ThemeProvider.theme.h4SemiBold.color
    }
}
