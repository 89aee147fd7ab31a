import QtQuick
import Diary
import Plinth.Ui

// Stands in for the sheet's content until it is built: the note screen loads this file and
// hands it the state holder; closeRequested() closes the sheet.
Item {
    id: sheet
    property NoteScreenCubit cubit
    property bool dark: false
    signal closeRequested()
    objectName: "sheet:TextStyleBottomSheet"
    BottomSheetHeader {
        width: parent.width
        title: "TextStyleBottomSheet"
        onCloseTapped: sheet.closeRequested()
    }
}
