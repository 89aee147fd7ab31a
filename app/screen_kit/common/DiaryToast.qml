pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// One toast card: the success or failure icon and the message. The card takes the message's
// width when it fits on one line in 84 % of the available width, else that 84 % and wraps.
Rectangle {
    id: card
    property string message
    property bool failure: false
    // A plinth text style or undefined.
    property var textStyle
    property real availableWidth

    readonly property bool hasStyle: textStyle !== undefined && textStyle !== null
    readonly property bool oneLine: ToastHost.fitsOnOneLine(metrics.advanceWidth, availableWidth)

    objectName: failure ? "toast:fail" : "toast:success"
    width: oneLine ? row.implicitWidth + 24 : ToastHost.maxCardWidth(availableWidth)
    height: Math.max(icon.height, label.implicitHeight) + 24
    radius: 8
    color: ThemeProvider.theme.colors.backgroundFloor1

    // The shadow: black at 12 %, blur 6, spread 0.5, no offset.
    Repeater {
        model: 3
        Rectangle {
            required property int index
            z: -1
            anchors.fill: parent
            anchors.margins: -(0.5 + index * 1.5)
            radius: card.radius + 0.5 + index * 1.5
            color: "transparent"
            border.width: 1.5
            border.color: Qt.rgba(0, 0, 0, 0.12 * (1 - index / 3))
        }
    }

    TextMetrics {
        id: metrics
        font: label.font
        text: card.message
    }

    Row {
        id: row
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Item {
            id: icon
            width: 32
            height: 24
            anchors.verticalCenter: parent.verticalCenter
            DiarySvgPicture {
                x: 4
                width: 24
                height: 24
                assetName: card.failure ? "assets/common/error_icon.svg" : "assets/common/success_toast.svg"
            }
        }
        Text {
            id: label
            objectName: "toastText"
            anchors.verticalCenter: parent.verticalCenter
            width: card.oneLine ? implicitWidth : card.width - 24 - icon.width - row.spacing
            wrapMode: card.oneLine ? Text.NoWrap : Text.Wrap
            horizontalAlignment: Text.AlignLeft
            text: card.message
            font.family: "Nunito"
            font.pixelSize: card.hasStyle && card.textStyle.fontSize > 0 ? card.textStyle.fontSize : 14
            font.weight: card.hasStyle && card.textStyle.fontWeight > 0 ? card.textStyle.fontWeight : Font.Normal
            color: card.hasStyle && card.textStyle.color.a > 0 ? card.textStyle.color : ThemeProvider.theme.colors.textPrimary
        }
    }
}
