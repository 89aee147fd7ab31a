import QtQuick
import Diary.Core
import Diary.ScreenKit

// AM and PM side by side; either unselected one runs the change.
Row {
    id: selector
    property bool isBeforeNoon: true
    signal changed()
    spacing: 8

    SelectorButton {
        objectName: "btn:am"
        text: Texts.am
        selected: selector.isBeforeNoon
        onTapped: selector.changed()
    }
    SelectorButton {
        objectName: "btn:pm"
        text: Texts.pm
        selected: !selector.isBeforeNoon
        onTapped: selector.changed()
    }
}
