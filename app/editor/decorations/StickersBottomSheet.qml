import QtQuick
import Diary.Editor

// The sticker sheet as the note screen loads it: a chosen sticker goes to the screen, which
// reports it and places it unless the entry is full.
Item {
    id: root
    property NoteScreenCubit cubit
    property bool dark: false
    signal closeRequested()
    signal stickerChosen(string name)

    objectName: "sheet:StickersBottomSheet"

    StickerSheet {
        anchors.fill: parent
        onCloseRequested: root.closeRequested()
        onStickerTapped: sticker => root.stickerChosen(sticker)
    }
}
