import QtQuick
import Diary.Editor

// The backgrounds sheet as the note screen loads it, bound to the state holder.
Item {
    id: root
    property NoteScreenCubit cubit
    property bool dark: false
    signal closeRequested()

    objectName: "sheet:BackgroundsBottomSheet"

    BackgroundsSheet {
        anchors.fill: parent
        background: root.cubit ? root.cubit.view.backgroundName : "empty"
        hasNewBackgroundLabels: root.cubit ? root.cubit.hasNewBackgroundLabels : false
        onCloseRequested: root.closeRequested()
        onBackgroundChosen: value => root.cubit.changeBackground(value)
    }
}
