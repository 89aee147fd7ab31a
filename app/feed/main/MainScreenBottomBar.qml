pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The bar of the four tabs, with room left in its middle for the add button.
Item {
    id: bar

    property var tabIds: []
    property int selectedIndex: 0
    signal tabTapped(int index)

    readonly property var titles: [Texts.diary, Texts.calendar, Texts.insights, Texts.settings]
    // A desktop window has no bottom system area.
    readonly property real bottomInset: 0
    readonly property real unit: width / (3 * tabIds.length + 2)

    height: 56 + bottomInset

    // The theme's bar shadow above the bar.
    Rectangle {
        width: parent.width
        height: 6
        y: -height
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: ThemeProvider.theme.colors.shadow }
        }
    }
    Rectangle {
        objectName: "bottomBar"
        anchors.fill: parent
        color: ThemeProvider.theme.colors.backgroundFloor1
    }

    Row {
        height: 56
        Repeater {
            model: bar.tabIds
            delegate: Item {
                id: tabItem
                required property int index
                required property string modelData
                readonly property bool selected: index === bar.selectedIndex
                readonly property bool pressed: touch.pressed
                objectName: "tab:" + modelData
                // The add button's room before the middle item.
                width: bar.unit * 3 + (index === Math.floor(bar.tabIds.length / 2) ? bar.unit * 2 : 0)
                height: 56

                Item {
                    anchors.right: parent.right
                    width: bar.unit * 3
                    height: parent.height

                    DiarySvgPicture {
                        objectName: "tabIcon"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 8 + (tabItem.pressed ? 1 : 0)
                        width: tabItem.pressed ? 22 : 24
                        height: width
                        Behavior on width { NumberAnimation { duration: 200 } }
                        assetName: "assets/main_screen/" + tabItem.modelData + (tabItem.selected ? "_selected.svg" : ".svg")
                        color: tabItem.selected ? AppThemeState.theme.colors.primary : ThemeProvider.theme.colors.textSecondary
                    }
                    Text {
                        objectName: "tabTitle"
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: 8 + 24 + 2
                        width: parent.width - 4
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        text: bar.titles[tabItem.index]
                        font.family: ThemeProvider.theme.baseTextStyle.font.family
                        font.pixelSize: 12
                        font.bold: tabItem.selected
                        color: tabItem.selected ? AppThemeState.theme.colors.primaryVariant : ThemeProvider.theme.colors.textSecondary
                    }
                    MouseArea {
                        id: touch
                        anchors.fill: parent
                        onClicked: bar.tabTapped(tabItem.index)
                    }
                    KeyboardFocus {
                        name: bar.titles[tabItem.index]
                        role: Accessible.PageTab
                        checkable: true
                        checked: tabItem.selected
                        group: bar
                        // The mark inside the cell: the outer tabs meet the window's edges.
                        anchors.margins: 4
                        onActivated: bar.tabTapped(tabItem.index)
                    }
                }
            }
        }
    }
}
