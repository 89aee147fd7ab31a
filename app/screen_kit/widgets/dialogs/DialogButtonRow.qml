import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// Cancel (neutral) and a positive button as two equal halves 8 apart.
Row {
    id: row
    property string positiveText: Texts.save
    property string negativeText: Texts.cancel
    property bool positiveEnabled: true
    signal positive()
    signal negative()

    width: parent ? parent.width : 0
    spacing: 8

    AnimatedRoundedButton {
        objectName: "btn:cancel"
        width: (row.width - 8) / 2
        size: "small"
        type: "neutral"
        text: row.negativeText
        onPressed: row.negative()
    }
    AnimatedRoundedButton {
        objectName: "btn:save"
        width: (row.width - 8) / 2
        size: "small"
        type: "positive"
        backgroundColor: AppThemeState.theme.colors.primary
        isEnabled: row.positiveEnabled
        text: row.positiveText
        onPressed: row.positive()
    }
}
