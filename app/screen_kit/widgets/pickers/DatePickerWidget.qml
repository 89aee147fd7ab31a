import QtQuick
import Diary.ScreenKit

// Day, month and year pickers over a date observable, in that order in every locale. The month
// picker keeps the width of the widest month name, so the row never jumps.
Item {
    id: view
    property DateTimeObservable date
    // Empty: the app's locale.
    property string locale

    objectName: "datePicker"
    width: parent ? parent.width : 0
    implicitHeight: row.implicitHeight

    DatePickerState {
        id: logic
        date: view.date
        locale: view.locale
    }
    FontMetrics {
        id: monthFont
        font.family: "Nunito"
        font.pixelSize: 20
    }

    Row {
        id: row
        // Equal space before, between and after the pickers, inside 24 at each side.
        readonly property real gap: Math.max(0, (view.width - 48 - day.width - month.width - year.width) / 4)
        x: 24 + gap
        spacing: gap
        PickerWidget {
            id: day
            name: "day"
            label: logic.dayLabel
            onChanged: step => logic.stepDay(step)
        }
        PickerWidget {
            id: month
            name: "month"
            label: logic.monthLabel
            labelWidth: logic.monthPickerWidth(monthFont.font)
            onChanged: step => logic.stepMonth(step)
        }
        PickerWidget {
            id: year
            name: "year"
            label: logic.yearLabel
            onChanged: step => logic.stepYear(step)
        }
    }
}
