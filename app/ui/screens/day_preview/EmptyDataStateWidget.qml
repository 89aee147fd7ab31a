import QtQuick
import Plinth.Ui

// The empty diary: a title and a subtitle centred in the space it is given.
Item {
    property string title
    property string subtitle
    objectName: "emptyDataState"

    Column {
        x: 16
        width: parent.width - 32
        anchors.verticalCenter: parent.verticalCenter
        anchors.verticalCenterOffset: -18
        spacing: 8
        Text {
            objectName: "emptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: parent.parent.title
            font: ThemeProvider.theme.h4SemiBold.font
            color: ThemeProvider.theme.h4SemiBold.color
        }
        Text {
            objectName: "emptySubtitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: parent.parent.subtitle
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 18
            color: ThemeProvider.theme.colors.textSecondary
            bottomPadding: 8
        }
    }
}
