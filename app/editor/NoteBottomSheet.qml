import QtQuick
import Plinth.Ui

// The surface of a decoration sheet: the page colour and one soft shadow along its top edge.
Rectangle {
    id: sheet
    default property alias content: holder.data
    objectName: "noteBottomSheet"
    color: ThemeProvider.theme.colors.backgroundFloor1
    // The shadow: blur 1.0 in dark themes, 1.3 in light ones.
    Rectangle {
        anchors.bottom: parent.top
        width: parent.width
        height: ThemeProvider.theme.isDark ? 1.0 : 1.3
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.18) }
        }
    }
    Item {
        id: holder
        anchors.fill: parent
    }
}
