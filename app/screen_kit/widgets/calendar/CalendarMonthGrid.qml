pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit

// One month: six rows of seven day cells (as calendarMonthCells gives them), placed directly so
// they stand right from the start. While `bounce` the selected day of the month bounces.
Item {
    id: grid
    property var cells: []
    property bool bounce: false
    signal dayTapped(string key)
    signal bounceFinished()

    Repeater {
        model: grid.cells
        CalendarDayCell {
            required property var modelData
            required property int index
            x: (index % 7) * width
            y: Math.floor(index / 7) * height
            width: grid.width / 7
            height: grid.height / 6
            day: modelData
            bounces: grid.bounce && modelData.selected && modelData.inMonth
            onTapped: key => grid.dayTapped(key)
            onBounceFinished: grid.bounceFinished()
        }
    }
}
