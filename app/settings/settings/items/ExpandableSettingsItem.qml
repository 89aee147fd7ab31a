pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A settings row that shows a setting's current value and unfolds its editor below.
SettingsItem {
    id: expandable
    // The value as shown at the end of the row.
    property string label
    property Component editor: null
    property bool unfolded: false

    trailing: Component {
        Text {
            objectName: "settingsRowLabel"
            text: expandable.label
            font: ThemeProvider.theme.subtitle2SemiBold.font
            color: ThemeProvider.theme.colors.primary
        }
    }
    below: unfolded && editor ? editorFrame : null
    onTapped: unfolded = !unfolded

    Component {
        id: editorFrame
        Item {
            width: expandable.width
            implicitHeight: editorLoader.height + 16
            BoundLoader {
                id: editorLoader
                anchors.horizontalCenter: parent.horizontalCenter
                sourceComponent: expandable.editor
            }
        }
    }
}
