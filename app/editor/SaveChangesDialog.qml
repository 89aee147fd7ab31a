import QtQuick
import Diary.ScreenKit

// Save or discard the changes of an entry: Save answers true, Discard answers "discard", any
// other way of closing answers nothing. The keyboard starts at Save: Return keeps the changes.
TextDialogWithCancelAction {
    dialogName: "saveChanges"
    initialFocus: actionButton
    cancelHandler: function(dialog) { dialog.close("discard") }
}
