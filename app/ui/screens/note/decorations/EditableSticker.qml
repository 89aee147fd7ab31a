import QtQuick
import Diary
import Plinth.Ui

// Stands in for a placed sticker until it is built: its picture in its 110 x 110 box, turned by
// its rotation; a tap selects it, a drag moves it. `moved` gets the pointer in `content`.
Item {
    id: sticker
    property var data: ({})
    property bool active: false
    property Item content
    property bool pictureAvailable: false
    signal tapped()
    signal removed()
    signal moved(point position)
    signal rotated(real angle)
    objectName: "sticker:" + (data.type || "")
    width: 110
    height: 110
    rotation: (data.rotation || 0) * 180 / Math.PI

    Image {
        id: picture
        anchors.fill: parent
        sourceSize: Qt.size(220, 220)
        visible: sticker.pictureAvailable
        source: visible && data.picture ? "qrc:/qt/qml/Diary/" + data.picture : ""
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
