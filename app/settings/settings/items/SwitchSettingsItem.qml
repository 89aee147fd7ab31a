pragma ComponentBehavior: Bound
import QtQuick
import Diary.Settings

// A settings row with a switch. The switch and a tap on the row both ask for the opposite of
// `value`; the owner stores it and the row follows.
SettingsItem {
    id: switchItem
    property bool value: false
    signal changed(bool value)

    narrowRightEdge: true
    trailing: Component {
        SettingsSwitch {
            checked: switchItem.value
            onToggled: v => switchItem.changed(v)
        }
    }
    onTapped: switchItem.changed(!switchItem.value)
    keyboard.role: Accessible.CheckBox
    keyboard.checkable: true
    keyboard.checked: value
}
