import QtQuick
import Diary.ScreenKit

// Save or discard the changes of an entry: Save answers true, Discard answers "discard", any
// other way of closing answers nothing.
TextDialogWithCancelAction {
    dialogName: "saveChanges"
    cancelHandler: function(dialog) { dialog.close("discard") }
}
