import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// A question with Cancel and one action. Cancel closes without a value unless cancelHandler
// (a function taking the dialog) is given; the action closes with true unless closeOnAction is false (then the caller's
// actionTapped handler decides).
TextDialog {
    id: frame
    property string cancelCaption: Texts.cancel
    property string actionText
    property string actionType: "positive"
    property bool closeOnAction: true
    property var cancelHandler: null
    readonly property Item actionButton: action
    signal actionTapped()

    dialogName: "textWithCancelAction"

    buttons: [
        AnimatedRoundedButton {
            objectName: "btn:cancel"
            width: (frame.card.width - 48 - 8) / 2
            size: "small"
            type: "neutral"
            text: frame.cancelCaption
            onPressed: frame.cancelHandler ? frame.cancelHandler(frame) : frame.cancel()
        },
        AnimatedRoundedButton {
            id: action
            objectName: "btn:action"
            width: (frame.card.width - 48 - 8) / 2
            size: "small"
            type: frame.actionType
            backgroundColor: frame.actionType === "positive" ? AppThemeState.theme.colors.primary : "transparent"
            text: frame.actionText
            onPressed: {
                frame.actionTapped()
                if (frame.closeOnAction)
                    frame.close(true)
            }
        }
    ]
}
