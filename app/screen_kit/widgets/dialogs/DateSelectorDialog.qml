import QtQuick
import Diary.ScreenKit

// Chooses a date with the day, month and year pickers; Save answers the working value.
DiaryCustomDialog {
    id: frame
    // ISO text (SelectorDialogState.toText).
    property string initial
    property string locale

    dialogName: "dateSelector"

    DateSelectorDialogState {
        id: logic
        initialText: frame.initial
    }

    Column {
        width: parent.width
        DatePickerWidget {
            width: parent.width
            date: logic.selected
            locale: frame.locale
        }
        Item { width: 1; height: 50 }
        DialogButtonRow {
            onNegative: frame.cancel()
            onPositive: frame.close(logic.save())
        }
    }
}
