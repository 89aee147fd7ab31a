import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// One vertical step picker: up arrow (+1), the label, down arrow (-1). For the keyboard the
// label is the stop, a spin box: Up and Down step it; Left and Right go to the next picker.
// The arrows are for the pointer.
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
        tabStop: false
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
        KeyboardFocus {
            name: picker.label
            role: Accessible.SpinBox
            group: picker.parent
            anchors.leftMargin: -8
            anchors.rightMargin: -8
            Keys.onUpPressed: picker.changed(1)
            Keys.onDownPressed: picker.changed(-1)
        }
    }
    ArrowButton {
        objectName: "picker:" + picker.name + ":down"
        anchors.horizontalCenter: parent.horizontalCenter
        assetName: "assets/common/picker_bottom_arrow.svg"
        tabStop: false
        onStep: picker.changed(-1)
    }
}
