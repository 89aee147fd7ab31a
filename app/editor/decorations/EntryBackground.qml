import QtQuick
import Diary.ScreenKit
import Diary.Editor

// An entry's page under its content: the background's page colour, its picture covering the
// page from the bottom centre and its foreground at full width along the bottom right.
Item {
    id: page
    property string background: "empty"
    property color themePageColor: "white"
    readonly property var look: catalogue.backgroundLook(background, AppThemeState.theme.isDark)

    DecorationCatalogue { id: catalogue }

    Rectangle {
        objectName: "entryPageColor"
        anchors.fill: parent
        color: page.look.pageColor.valid ? page.look.pageColor : page.themePageColor
    }
    Item {
        anchors.fill: parent
        clip: true
        Image {
            objectName: "entryBackgroundLayer"
            visible: page.look.background !== ""
            source: visible ? "qrc:/qt/qml/Diary/" + page.look.background : ""
            opacity: page.look.backgroundOpacity
            // Covers the page, anchored at the bottom centre.
            readonly property real scale_: Math.max(page.width / 360, page.height / 640)
            width: 360 * scale_
            height: 640 * scale_
            sourceSize: Qt.size(width, height)
            anchors.bottom: parent.bottom
            anchors.horizontalCenter: parent.horizontalCenter
        }
        Image {
            objectName: "entryForegroundLayer"
            visible: page.look.foreground !== ""
            source: visible ? "qrc:/qt/qml/Diary/" + page.look.foreground : ""
            opacity: page.look.foregroundOpacity
            width: page.width
            height: page.width * 240 / 360
            sourceSize: Qt.size(width, height)
            anchors.bottom: parent.bottom
            anchors.right: parent.right
        }
    }
}
