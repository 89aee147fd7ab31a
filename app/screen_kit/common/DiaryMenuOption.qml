import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// One row of the popup menu: icon, title, in the row's colour.
Item {
    id: option
    property string assetName
    property string title
    property color color: ThemeProvider.theme.colors.textPrimary
    // Open when none.
    property real optionWidth: 0
    // Picked by the keyboard.
    property bool highlighted: false
    signal tapped()

    // Implicit, so that the menu sizes itself to a lone row as to a column of them.
    implicitWidth: optionWidth > 0 ? optionWidth : row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 16

    Rectangle {
        anchors.fill: parent
        anchors.margins: 4
        radius: 8
        visible: option.highlighted
        color: Qt.rgba(option.color.r, option.color.g, option.color.b, 0.12)
    }

    PlinthInkWell {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        onTapped: {
            option.tapped()
            for (let p = option.parent; p; p = p.parent) {
                if (typeof p.closeMenu === "function") { p.closeMenu(); break }
            }
        }

        KeyboardFocus {
            name: option.title
            role: Accessible.MenuItem
            onActivated: parent.tapped()
        }

        Row {
            id: row
            x: 16
            y: 4
            spacing: 16
            DiarySvgPicture {
                visible: option.assetName.endsWith(".svg")
                width: 24; height: 24
                assetName: visible ? option.assetName : ""
                color: option.color
            }
            Image {
                visible: !option.assetName.endsWith(".svg") && option.assetName !== ""
                width: 24; height: 24
                source: visible ? "qrc:/qt/qml/Diary/" + option.assetName : ""
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: option.title
                font.family: "Nunito"
                font.pixelSize: 18
                color: option.color
            }
        }
    }
}
