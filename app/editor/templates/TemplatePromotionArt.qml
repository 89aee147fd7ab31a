import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The templates' promotion band: a fixed pale (light) or dark colour, the background picture at
// the top right and the notebook picture. Shared by the banner and the what's-new dialog.
Item {
    id: art
    property real topRadius: 0
    property real radius: 0
    property real backgroundHeight: height
    property real foregroundHeight: 84
    // How far the notebook picture reaches beyond the right edge (clipped).
    property real foregroundOverhang: 0
    property bool foregroundCentred: true
    readonly property bool dark: ThemeProvider.theme.isDark
    readonly property color bandColor: dark ? "#2F2947" : "#EEE8FF"

    Rectangle {
        anchors.fill: parent
        radius: Math.max(art.radius, art.topRadius)
        color: art.bandColor
        clip: true
        Rectangle { // square bottom corners when only the top is rounded
            visible: art.topRadius > 0 && art.radius === 0
            anchors.bottom: parent.bottom
            width: parent.width
            height: art.topRadius
            color: art.bandColor
        }
        Image {
            objectName: "promotionBackground"
            anchors.top: parent.top
            anchors.right: parent.right
            height: art.backgroundHeight
            fillMode: Image.PreserveAspectFit
            source: art.dark ? "qrc:/qt/qml/Diary/assets/templates/promotion_background_dark.webp"
                             : "qrc:/qt/qml/Diary/assets/templates/promotion_background_light.webp"
        }
        DiarySvgPicture {
            objectName: "promotionForeground"
            height: art.foregroundHeight
            width: height * 120 / 84
            x: art.foregroundCentred ? (parent.width - width) / 2 : parent.width - width + art.foregroundOverhang
            anchors.bottom: parent.bottom
            assetName: "assets/templates/promotion_foreground.svg"
            opacity: art.dark ? 0.8 : 1.0
        }
    }
}
