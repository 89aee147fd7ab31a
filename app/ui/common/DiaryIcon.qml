import QtQuick
import Diary
import Plinth.Ui

// A 24 x 24 icon with 8 around it on a round ink well. An SVG takes the tint (the primary text
// colour when none is given, and while pressed); any other picture keeps its own colours.
PlinthInkWell {
    id: icon
    property string assetName
    property color tint: "transparent"
    readonly property bool isSvg: assetName.endsWith(".svg")
    // The kit's well draws the press; the tint stays (the pressed look is the ink).
    readonly property bool pressed: false

    circular: true
    width: 40
    height: 40

    DiarySvgPicture {
        objectName: "iconPicture"
        visible: icon.isSvg
        x: 8; y: 8; width: 24; height: 24
        assetName: icon.isSvg ? icon.assetName : ""
        color: icon.pressed || icon.tint.a === 0 ? ThemeProvider.theme.colors.textPrimary : icon.tint
    }
    Image {
        visible: !icon.isSvg
        x: 8; y: 8; width: 24; height: 24
        fillMode: Image.PreserveAspectFit
        source: icon.isSvg || icon.assetName === "" ? "" : "qrc:/qt/qml/Diary/" + icon.assetName
    }

}
