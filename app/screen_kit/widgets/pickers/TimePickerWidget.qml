import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// Hour and minute pickers over a date-time observable, with AM/PM on the 12-hour clock.
Item {
    id: view
    property DateTimeObservable time
    // The locale's clock unless set.
    property alias amPm: logic.amPm
    property string locale

    objectName: "timePicker"
    width: parent ? parent.width : 0
    implicitHeight: row.implicitHeight

    TimePickerState {
        id: logic
        time: view.time
        locale: view.locale
    }

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        PickerWidget {
            name: "hour"
            label: logic.hourLabel
            onChanged: step => logic.stepHour(step)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 8
            rightPadding: 8
            text: ":"
            font.family: "Nunito"
            font.pixelSize: 18
            color: ThemeProvider.theme.colors.textPrimary
        }
        PickerWidget {
            name: "minute"
            label: logic.minuteLabel
            onChanged: step => logic.stepMinute(step)
        }
        Item { width: 8; height: 1; visible: logic.amPm }
        AmPmSelector {
            objectName: "amPmSelector"
            visible: logic.amPm
            anchors.verticalCenter: parent.verticalCenter
            isBeforeNoon: logic.isBeforeNoon
            onChanged: logic.changeAmPm()
        }
    }
}
