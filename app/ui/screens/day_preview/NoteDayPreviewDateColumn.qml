import QtQuick
import Plinth.Ui

// The card's date: day of the month ("05"), short month and year, 64 wide.
Column {
    property string dayText
    property string monthText
    property string yearText
    objectName: "dateColumn"
    width: 64
    spacing: 4

    Text {
        objectName: "dateDay"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: parent.dayText
        font: ThemeProvider.theme.h2.font
        color: ThemeProvider.theme.h2.color
    }
    Text {
        objectName: "dateMonth"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: parent.monthText
        font.family: ThemeProvider.theme.baseTextStyle.font.family
        font.pixelSize: 18
        color: ThemeProvider.theme.colors.textSecondary
    }
    Text {
        objectName: "dateYear"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        text: parent.yearText
        font.family: ThemeProvider.theme.baseTextStyle.font.family
        font.pixelSize: 14
        color: ThemeProvider.theme.colors.textSecondary
    }
}
