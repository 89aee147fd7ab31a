import QtQuick
import Diary
import Plinth.Ui

// Stands in for a placed sticker until it is built: its picture in its 110 x 110 box, turned by
// its rotation; a tap selects it, a drag moves it. `moved` gets the pointer in `content`.
Item {
    id: sticker
    property var stickerData: ({})
    property bool active: false
    property Item content
    property bool pictureAvailable: false
    signal tapped()
    signal removed()
    signal moved(point position)
    signal rotated(real angle)
    objectName: "sticker:" + (stickerData.type || "")
    width: 110
    height: 110
    rotation: (stickerData.rotation || 0) * 180 / Math.PI

    Image {
        id: picture
        anchors.fill: parent
        sourceSize: Qt.size(220, 220)
        visible: sticker.pictureAvailable
        source: visible && stickerData.picture ? "qrc:/qt/qml/Diary/" + stickerData.picture : ""
    }
    Text {
        visible: !sticker.pictureAvailable
        anchors.centerIn: parent
        text: "★"
        font.pixelSize: 64
        color: AppThemeState.theme.colors.primary
    }
    Rectangle {
        visible: sticker.active
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: AppThemeState.theme.colors.primary
        radius: 4
    }
    MouseArea {
        anchors.fill: parent
        onClicked: sticker.tapped()
        onPositionChanged: (mouse) => {
            if (sticker.active && pressed && sticker.content)
                sticker.moved(mapToItem(sticker.content, mouse.x, mouse.y))
        }
    }
}
