import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The theme's header picture across the top; with an icon, a close (or back) icon over it
// that pops the route.
Item {
    id: header
    property string iconAssetName
    property real topInset: 0

    objectName: "screenImageHeader"
    width: parent ? parent.width : 0
    height: picture.height

    Image {
        id: picture
        objectName: "headerPicture"
        width: parent.width
        fillMode: Image.PreserveAspectFit
        verticalAlignment: Image.AlignTop
        source: "qrc:/qt/qml/Diary/" + AppThemeState.theme.screenHeaderImagePath
    }

    DiaryIcon {
        objectName: "btn:close"
        visible: header.iconAssetName !== ""
        x: 16 - 8
        y: header.topInset + 16 - 8
        assetName: header.iconAssetName
        tint: ThemeProvider.theme.colors.textPrimary
        onTapped: Navigator.back()
    }
}
