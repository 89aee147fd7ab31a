import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The square tile of the themes grid and the backgrounds sheet: the picture, and when selected
// a scrim with a check over it. A change of picture or selection cross-fades over 300 ms.
Item {
    id: tile
    property bool selected: false
    property string assetName
    property bool showPictureWhenSelected: true
    signal tapped()

    Item {
        id: content
        anchors.fill: parent
        DiaryFadeInImage {
            objectName: "tilePicture"
            anchors.fill: parent
            // Cut to the frame's radius (8, at twice the size).
            sourceSize: Qt.size(width * 2, height * 2)
            source: tile.assetName === "" || width <= 0 ? "" : "image://roundedpicture/16/qrc:/qt/qml/Diary/" + tile.assetName
            opacity: tile.selected && !tile.showPictureWhenSelected ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 300 } }
        }
    }
    Rectangle {
        objectName: "tileSelection"
        anchors.fill: parent
        radius: 8
        color: ThemeProvider.theme.colors.scrim
        opacity: tile.selected ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 300 } }
        DiarySvgPicture {
            anchors.centerIn: parent
            width: 24; height: 24
            assetName: "assets/note_screen/features/check_icon.svg"
            color: ThemeProvider.theme.colors.textOnPrimary
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: ThemeProvider.theme.colors.stroke
    }
    MouseArea {
        anchors.fill: parent
        onClicked: tile.tapped()
    }
}
