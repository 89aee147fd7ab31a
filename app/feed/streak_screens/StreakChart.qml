pragma ComponentBehavior: Bound
import QtQuick
import Diary.Feed
import Plinth.Ui

// Seven equal cells: the day's tile above its number and word.
Column {
    id: chart
    // The day cells: day, dayText, done, last.
    property var cells: null
    spacing: 8

    Row {
        objectName: "streakIconRow"
        width: chart.width
        Repeater {
            model: chart.cells
            delegate: Item {
                id: cell
                required property int day
                required property bool done
                required property bool last
                width: chart.width / 7
                height: 44
                StreakIcon {
                    objectName: "streakIcon" + cell.day
                    anchors.centerIn: parent
                    isDone: cell.done
                    isLast: cell.last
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
                id: dayCell
                required property int day
                required property string dayText
                width: chart.width / 7
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: dayCell.day
                    font: ThemeProvider.theme.body2SemiBold.font
                    color: ThemeProvider.theme.body2SemiBold.color
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: dayCell.dayText
                    font.family: ThemeProvider.theme.baseTextStyle.font.family
                    font.pixelSize: 12
                    color: ThemeProvider.theme.colors.textSecondary
                }
            }
        }
    }
}
