import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A TextDialog with a caller's row of three buttons, as a screen builds one.
TextDialog {
    id: dialog
    title: "Choose a photo"
    text: "Take a new one or pick one from your photos."
    buttons: [
        AnimatedRoundedButton { width: 90; size: "small"; type: "neutral"; text: "Cancel"; onPressed: dialog.cancel() },
        AnimatedRoundedButton { width: 90; size: "small"; type: "neutral"; text: "Camera"; onPressed: dialog.close("camera") },
        AnimatedRoundedButton { width: 90; size: "small"; type: "positive"; backgroundColor: AppThemeState.theme.colors.primary; text: "Photos"; onPressed: dialog.close("photos") }
    ]
}
