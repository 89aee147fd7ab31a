import QtQuick
import Plinth.Ui

// The text under a dialog's or form's title: Nunito in the secondary text colour, wrapping.
Text {
    wrapMode: Text.Wrap
    font.family: "Nunito"
    font.pixelSize: 17
    color: ThemeProvider.theme.colors.textSecondary
}
