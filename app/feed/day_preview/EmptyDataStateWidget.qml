import QtQuick
import Plinth.Ui

// The empty diary: a title and a subtitle centred in the height it is given, 36 above the
// bottom. Never shorter than its text, so a small window scrolls rather than cuts it.
Item {
    id: state
    property string title
    property string subtitle
    objectName: "emptyDataState"
    implicitHeight: column.height + 36

    Column {
        id: column
        x: 16
        width: parent.width - 32
        y: Math.max(0, (state.height - 36 - height) / 2)
        spacing: 8
        Text {
            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: state.title
            font: ThemeProvider.theme.h4SemiBold.font
            color: ThemeProvider.theme.h4SemiBold.color
        }
        Text {
            objectName: "emptySubtitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: state.subtitle
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 18
            color: ThemeProvider.theme.colors.textSecondary
            bottomPadding: 8
        }
    }
}
