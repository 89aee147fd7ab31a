pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// The mood shares: a 96 x 96 ring and, 16 to its right, the legend with each mood's share.
Item {
    id: widget
    // share, color, picture, name, percent.
    property var sections: []
    implicitHeight: Math.max(96, legend.height)

    MoodRingChart {
        id: ring
        objectName: "moodRing"
        width: 96
        height: 96
        sections: widget.sections
    }
    Column {
        id: legend
        objectName: "legend"
        x: 96 + 16
        width: widget.width - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Repeater {
            model: widget.sections
            Row {
                id: line
                required property var modelData
                required property int index
                objectName: "legend:" + index
                width: legend.width
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: line.modelData.color
                }
                DiarySvgPicture {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18
                    assetName: line.modelData.picture
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    width: line.width - 8 - 18 - percent.width - 4 * 8
                    text: line.modelData.name
                    elide: Text.ElideRight
                    font.family: ThemeProvider.theme.baseTextStyle.font.family
                    font.pixelSize: 14
                    color: ThemeProvider.theme.baseTextStyle.color
                }
                Text {
                    id: percent
                    objectName: "legendPercent"
                    anchors.verticalCenter: parent.verticalCenter
                    text: line.modelData.percent
                    font.family: ThemeProvider.theme.baseTextStyle.font.family
                    font.pixelSize: 12
                    font.weight: 700
                    color: ThemeProvider.theme.baseTextStyle.color
                }
            }
        }
    }
}
