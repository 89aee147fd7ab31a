import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A 24 x 24 icon with 8 around it on a round ink area. An SVG takes the tint (the primary text
// colour when none is given, and while pressed); any other picture keeps its own colours.
Item {
    id: icon
    property string assetName
    property color tint: "transparent"
    readonly property bool isSvg: assetName.endsWith(".svg")
    readonly property bool pressed: touch.pressed && touch.containsMouse
    // What the icon means, for the keyboard's focus and screen readers.
    property alias accessibleName: keys.name
    signal tapped()

    width: 40
    height: 40

    Rectangle {
        objectName: "iconInk"
        anchors.fill: parent
        radius: width / 2
        color: ThemeProvider.theme.colors.highlight
        opacity: icon.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 150 } }
    }
    DiarySvgPicture {
        objectName: "iconPicture"
        visible: icon.isSvg
        x: 8; y: 8; width: 24; height: 24
        assetName: icon.isSvg ? icon.assetName : ""
        color: icon.pressed || icon.tint.a === 0 ? ThemeProvider.theme.colors.textPrimary : icon.tint
    }
    Image {
        objectName: "iconImage"
        visible: !icon.isSvg
        x: 8; y: 8; width: 24; height: 24
        fillMode: Image.PreserveAspectFit
        source: icon.isSvg || icon.assetName === "" ? "" : "qrc:/qt/qml/Diary/" + icon.assetName
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: icon.tapped()
    }
    KeyboardFocus {
        id: keys
        radius: width / 2
        onActivated: icon.tapped()
    }
}
