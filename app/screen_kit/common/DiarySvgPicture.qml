import QtQuick

// An SVG picture of the app drawn at its size (contained, centred); with a colour, every
// drawn pixel takes that colour.
Image {
    id: picture
    // The asset's path in the app, e.g. "assets/pin_screen/biometric_icon.svg".
    property string assetName
    property color color: "transparent"

    fillMode: Image.PreserveAspectFit
    sourceSize: Qt.size(width, height)
    source: assetName === "" ? ""
        : "image://svg/" + assetName + (color.a > 0 ? "?color=" + encodeURIComponent(color.toString()) : "")
}
