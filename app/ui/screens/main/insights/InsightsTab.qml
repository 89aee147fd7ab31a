import QtQuick
import Diary
import Plinth.Ui

// Stands in for the tab until its own page lands.
Rectangle {
    objectName: "insightsTab"
    property MainScreenController mainController
    color: ThemeProvider.theme.colors.backgroundFloor2
}
