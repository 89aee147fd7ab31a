import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A message with one OK button: a limit reached, an entry not saved (named by the caller).
TextDialog {
    id: frame
    property string okCaption: "OK"
    dialogName: "limit"
    buttons: [
        AnimatedRoundedButton {
            objectName: "btn:ok"
            width: frame.card.width - 48
            size: "small"
            type: "positive"
            backgroundColor: AppThemeState.theme.colors.primary
            text: frame.okCaption
            onPressed: frame.close(true)
        }
    ]
}
