pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The long-press menu of a day card: Open, Edit, Delete. Closes with "open", "edit" or
// "delete"; a tap outside closes it with nothing.
Item {
    id: sheet
    readonly property var area: parent && parent.parent ? parent.parent : null
    readonly property int routeId: area && area.routeId !== undefined ? area.routeId : 0
    objectName: "dialog:notePreviewMenu"
    width: area ? area.width : 0
    height: area ? area.height : 0

    MouseArea {
        anchors.fill: parent
        onClicked: Navigator.closeDialog(sheet.routeId)
    }
    Rectangle {
        id: card
        objectName: "notePreviewMenuCard"
        anchors.bottom: parent.bottom
        width: parent.width
        height: rows.height + 24
        radius: 16
        color: ThemeProvider.theme.colors.backgroundFloor1
        MouseArea { anchors.fill: parent }
        Column {
            id: rows
            y: 12
            width: parent.width
            Repeater {
                model: [
                    { action: "open", icon: "assets/main_screen/open_icon.svg", text: Texts.localization_open },
                    { action: "edit", icon: "assets/main_screen/edit_icon.svg", text: Texts.edit },
                    { action: "delete", icon: "assets/main_screen/delete_icon.svg", text: Texts.delete_ }
                ]
                delegate: Item {
                    id: menuRow
                    required property var modelData
                    objectName: "menu:" + modelData.action
                    width: rows.width
                    height: 56
                    Rectangle {
                        anchors.fill: parent
                        color: ThemeProvider.theme.colors.highlight
                        opacity: touch.pressed ? 1 : 0
                    }
                    DiarySvgPicture {
                        x: 24
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        assetName: menuRow.modelData.icon
                        color: ThemeProvider.theme.colors.textPrimary
                    }
                    Text {
                        x: 64
                        anchors.verticalCenter: parent.verticalCenter
                        text: menuRow.modelData.text
                        font: ThemeProvider.theme.subtitle1.font
                        color: ThemeProvider.theme.subtitle1.color
                    }
                    MouseArea {
                        id: touch
                        anchors.fill: parent
                        onClicked: Navigator.closeDialog(sheet.routeId, menuRow.modelData.action)
                    }
                }
            }
        }
    }
}
