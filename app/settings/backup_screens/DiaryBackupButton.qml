import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The backup engine's button: the kit's small button, neutral or positive.
AnimatedRoundedButton {
    property bool positive: false
    signal tapped()

    size: "small"
    type: positive ? "positive" : "neutral"
    backgroundColor: positive ? AppThemeState.theme.colors.primary : "transparent"
    onPressed: tapped()
}
