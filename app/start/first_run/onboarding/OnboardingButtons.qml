import QtQuick
import Diary.Core
import Plinth.Ui

// The band the page dots sit in, then "Skip" and the confirm button side by side.
Column {
    id: bar
    property string confirmText: Texts.confirm
    property string confirmName: "btn:confirm"
    property bool confirmEnabled: true
    signal skipTapped()
    signal confirmTapped()

    width: parent ? parent.width : 0

    // Fades the content above the dots.
    Rectangle {
        width: parent.width
        height: 28
        color: ThemeProvider.theme.colors.backgroundFloor1
    }
    Item {
        width: parent.width
        height: skip.implicitHeight + 32
        readonly property real half: (width - 32 - 8) / 2
        AnimatedRoundedButton {
            id: skip
            objectName: "btn:skip"
            x: 16
            y: 16
            width: parent.half
            size: "small"
            type: "neutral"
            text: Texts.skip
            onPressed: bar.skipTapped()
        }
        AnimatedRoundedButton {
            objectName: bar.confirmName
            x: 16 + parent.half + 8
            y: 16
            width: parent.half
            size: "small"
            type: "positive"
            text: bar.confirmText
            isEnabled: bar.confirmEnabled
            onPressed: bar.confirmTapped()
        }
    }
}
