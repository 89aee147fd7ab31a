import QtQuick
import Plinth.Ui

// A title of a dialog, form or screen: the kit's h5 semi-bold, set in Nunito, wrapping.
Text {
    wrapMode: Text.Wrap
    font.family: "Nunito"
    font.pixelSize: ThemeProvider.theme.h5SemiBold.fontSize
    font.weight: ThemeProvider.theme.h5SemiBold.fontWeight > 0 ? ThemeProvider.theme.h5SemiBold.fontWeight : Font.Normal
    color: ThemeProvider.theme.h5SemiBold.color
}
