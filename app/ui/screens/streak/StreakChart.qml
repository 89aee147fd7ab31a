import QtQuick
import Diary
import Plinth.Ui

// Seven equal cells: the day's tile above its number and word.
Column {
    id: chart
    property var cells: []
    spacing: 8

    Row {
        objectName: "streakIconRow"
        width: chart.width
        Repeater {
            model: chart.cells
            delegate: Item {
                required property var modelData
                width: chart.width / 7
                height: 44
                StreakIcon {
                    objectName: "streakIcon" + modelData.day
                    anchors.centerIn: parent
                    isDone: modelData.done
                    isLast: modelData.last
                }
            }
        }
    }
    Row {
        objectName: "streakDayRow"
        width: chart.width
        Repeater {
            model: chart.cells
            delegate: Column {
                required property var modelData
                width: chart.width / 7
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.day
                    font: ThemeProvider.theme.body2SemiBold.font
                    color: ThemeProvider.theme.body2SemiBold.color
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.dayText
                    font.family: ThemeProvider.theme.baseTextStyle.font.family
                    font.pixelSize: 12
                    color: ThemeProvider.theme.colors.textSecondary
                }
            }
        }
    }
}
