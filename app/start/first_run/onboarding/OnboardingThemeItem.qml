import QtQuick
import QtQuick.Layouts
import Diary.ScreenKit
import Plinth.Ui

// A miniature diary page in one theme's colours.
Item {
    id: item
    property string backgroundPath

    Rectangle {
        id: card
        anchors.centerIn: parent
        // 121:190, as large as the space allows.
        width: Math.min(parent.width - 8, (parent.height - 24) * 121 / 190)
        height: width * 190 / 121
        radius: 16
        color: ThemeProvider.theme.colors.backgroundFloor1
        border.color: Qt.rgba(0, 0, 0, 0.06)

        ColumnLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            anchors.topMargin: 8
            anchors.bottomMargin: 12
            spacing: 0
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: width * 0.55
                radius: 8
                clip: true
                color: "transparent"
                Image {
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectCrop
                    source: item.backgroundPath === "" ? "" : "qrc:/qt/qml/Diary/" + item.backgroundPath
                }
            }
            DiarySvgPicture {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: 119
                assetName: "assets/onboarding_screen/demo_note_1.svg"
                fillMode: Image.Stretch
            }
            Item { Layout.preferredHeight: 8 }
            Separator { Layout.fillWidth: true }
            Item { Layout.preferredHeight: 8 }
            DiarySvgPicture {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: 66
                assetName: "assets/onboarding_screen/demo_note_2.svg"
                fillMode: Image.Stretch
            }
            Item { Layout.preferredHeight: 8 }
        }
    }
}
