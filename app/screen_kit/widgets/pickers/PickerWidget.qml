import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// One vertical step picker: up arrow (+1), the label, down arrow (-1).
Column {
    id: picker
    property string label
    // 0: as wide as the label.
    property real labelWidth: 0
    property string name
    signal changed(int step)

    ArrowButton {
        objectName: "picker:" + picker.name + ":up"
        anchors.horizontalCenter: parent.horizontalCenter
        assetName: "assets/common/picker_top_arrow.svg"
        onStep: picker.changed(1)
    }
    Text {
        objectName: "picker:" + picker.name + ":label"
        anchors.horizontalCenter: parent.horizontalCenter
        width: picker.labelWidth > 0 ? picker.labelWidth : implicitWidth
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        text: picker.label
        font.family: "Nunito"
        font.pixelSize: ThemeProvider.theme.h5.fontSize
        font.weight: ThemeProvider.theme.h5.fontWeight > 0 ? ThemeProvider.theme.h5.fontWeight : Font.Normal
        color: ThemeProvider.theme.h5.color
    }
    ArrowButton {
        objectName: "picker:" + picker.name + ":down"
        anchors.horizontalCenter: parent.horizontalCenter
        assetName: "assets/common/picker_bottom_arrow.svg"
        onStep: picker.changed(-1)
    }
}
