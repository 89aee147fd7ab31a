import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// Quitting while an entry could not be saved: "save" tries again, "discard" drops the entry's
// unsaved changes; Keep writing, the barrier and Esc answer nothing and the app stays. The
// keyboard starts at Keep writing.
DiaryCustomDialog {
    id: frame
    initialFocus: keepWriting
    property string title
    property string text
    property string saveCaption
    property string discardCaption
    property string keepCaption
    dialogName: "quitUnsaved"

    Column {
        width: parent.width
        spacing: 8
        TitleText {
            objectName: "dialogTitle"
            width: parent.width
            text: frame.title
        }
        DescriptionText {
            objectName: "dialogText"
            width: parent.width
            text: frame.text
        }
        Item { width: 1; height: 16 }
        AnimatedRoundedButton {
            objectName: "btn:saveAgain"
            width: parent.width
            size: "small"
            type: "positive"
            backgroundColor: AppThemeState.theme.colors.primary
            text: frame.saveCaption
            onPressed: frame.close("save")
        }
        AnimatedRoundedButton {
            objectName: "btn:discard"
            width: parent.width
            size: "small"
            type: "negative"
            backgroundColor: "transparent"
            text: frame.discardCaption
            onPressed: frame.close("discard")
        }
        AnimatedRoundedButton {
            id: keepWriting
            objectName: "btn:keepWriting"
            width: parent.width
            size: "small"
            type: "neutral"
            text: frame.keepCaption
            onPressed: frame.cancel()
        }
    }
}
