import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The upper-cased title over a section of the settings tab.
Item {
    property string title
    property bool first: false

    width: parent ? parent.width : 0
    height: (first ? 28 : 38) + 24

    Text {
        objectName: "sectionTitle"
        x: 16
        y: parent.height - 24
        width: parent.width - 32
        height: 24
        verticalAlignment: Text.AlignVCenter
        text: parent.title.toUpperCase()
        font: ThemeProvider.theme.body2SemiBold.font
        color: AppThemeState.theme.colors.primaryVariant
        elide: Text.ElideRight
    }
}
