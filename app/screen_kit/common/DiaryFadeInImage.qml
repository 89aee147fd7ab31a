import QtQuick

// A picture that fades in over 100 ms once loaded, covering its box (cropping what overflows).
Image {
    id: picture
    property string assetName
    source: assetName === "" ? "" : "qrc:/qt/qml/Diary/" + assetName
    fillMode: Image.PreserveAspectCrop
    clip: true
    opacity: status === Image.Ready ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 100 } }
}
