import QtQuick
import Plinth.Ui

// A 1-high line across the full width in the divider colour.
Rectangle {
    height: 1
    width: parent ? parent.width : 0
    color: ThemeProvider.theme.colors.stroke
}
