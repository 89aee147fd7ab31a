import QtQuick
import Plinth.Ui

// A page's title and, 8 px below, its description.
Column {
    property string title
    property string description
    width: parent ? parent.width : 0
    spacing: 8
    Text {
        visible: parent.title !== ""
        x: 24
        width: parent.width - 48
        wrapMode: Text.Wrap
        text: parent.title
        font.family: ThemeProvider.theme.baseTextStyle.font.family
        font.pixelSize: 26
        color: ThemeProvider.theme.colors.textPrimary
    }
    Text {
        x: 24
        width: parent.width - 48
        wrapMode: Text.Wrap
        text: parent.description
        font.family: ThemeProvider.theme.baseTextStyle.font.family
        font.pixelSize: 16
        color: ThemeProvider.theme.colors.textSecondary
    }
}
