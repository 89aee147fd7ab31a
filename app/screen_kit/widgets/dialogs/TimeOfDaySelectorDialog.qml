import QtQuick
import Diary.ScreenKit

// Chooses a time of day; Save answers the working value (its hour and minute matter).
DiaryCustomDialog {
    id: frame
    // ISO text (SelectorDialogState.toText).
    property string initial
    // Tests and previews: the 12-hour clock regardless of the locale.
    property var amPm

    dialogName: "timeOfDaySelector"

    SelectorDialogState {
        id: logic
        initialText: frame.initial
    }

    Column {
        width: parent.width
        TimePickerWidget {
            id: picker
            width: parent.width
            time: logic.selected
            Component.onCompleted: if (frame.amPm !== undefined) amPm = frame.amPm
        }
        Item { width: 1; height: 26 }
        DialogButtonRow {
            onNegative: frame.cancel()
            onPositive: frame.close(logic.save())
        }
    }
}
