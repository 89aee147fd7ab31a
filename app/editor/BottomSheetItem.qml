import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// One action of a modal list: an icon, then its label. An SVG icon takes the theme's icon
// colour; any other picture keeps its own colours.
Item {
    id: item
    property string iconPath
    property string label
    property bool enabled: true
    signal tapped()
    width: parent ? parent.width : 0
    height: 24 + 32
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: ThemeProvider.theme.colors.textPrimary
        opacity: touch.pressed ? 0.08 : 0
    }
    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 16
        Item {
            width: 24
            height: 24
            DiarySvgPicture {
                visible: item.iconPath.endsWith(".svg")
                anchors.fill: parent
                assetName: visible ? item.iconPath : ""
                color: ThemeProvider.theme.colors.textPrimary
            }
            Image {
                visible: !item.iconPath.endsWith(".svg")
                anchors.fill: parent
                source: visible ? "qrc:/qt/qml/Diary/" + item.iconPath : ""
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: item.label
            font.pixelSize: 18
            font.family: ThemeProvider.theme.h6.font.family
            color: ThemeProvider.theme.colors.textPrimary
        }
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: if (item.enabled) item.tapped()
    }
}
