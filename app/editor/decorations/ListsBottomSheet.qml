import QtQuick
import Diary.Editor

// The lists sheet as the note screen loads it, bound to the state holder.
Item {
    id: root
    property NoteScreenCubit cubit
    property bool dark: false
    signal closeRequested()

    objectName: "sheet:ListsBottomSheet"

    ListsSheet {
        anchors.fill: parent
        listType: root.cubit ? root.cubit.view.listTypeName : ""
        isListActive: root.cubit ? root.cubit.view.shouldShowListType : false
        onCloseRequested: root.closeRequested()
        onListTypeTapped: value => root.cubit.listTypeTap(value)
    }
}
