import QtQuick
import Diary.Core
import Plinth.Ui

// The "new" badge. Callers place it over a tile's top right corner, 5 pixels outside both edges.
Rectangle {
    id: root
    objectName: "newFeatureLabel"

    readonly property var kitTheme: ThemeProvider.theme

    implicitWidth: label.implicitWidth + 2 * 5
    implicitHeight: label.implicitHeight + 2 * 3
    radius: 15
    color: kitTheme.colors.primary
    border.width: 1
    border.color: kitTheme.colors.stroke
    antialiasing: true
    clip: true

    Text {
        id: label
        objectName: "newFeatureLabelText"
        x: 5
        y: 3
        text: Texts.label_new
        color: root.kitTheme.colors.backgroundFloor1
        font.family: root.kitTheme.baseTextStyle.font.family
        font.pixelSize: 9
        font.weight: Font.Bold
    }
}
