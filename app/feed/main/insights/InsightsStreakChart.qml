pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// The last seven days as a chain, oldest first, ending at today: a filled tile with a cross
// for a day with entries, a pale tile with a plus (a tap adds an entry) for a day without.
Item {
    id: chart
    // key, day, month, hasNotes, last.
    property var days: []
    signal dayTapped(string key)

    readonly property real unit: width / 23
    readonly property color lineColor: ThemeProvider.theme.colors.stroke
    implicitHeight: row.height

    Row {
        id: row
        Rectangle {
            y: 9.5
            width: chart.unit
            height: 1
            color: chart.lineColor
        }
        Repeater {
            model: chart.days
            Column {
                id: item
                required property var modelData
                objectName: "streakDay:" + modelData.key
                width: chart.unit * 3
                Item {
                    width: parent.width
                    height: 20
                    Rectangle {
                        y: 9.5
                        width: (parent.width - 20) / 2
                        height: 1
                        color: chart.lineColor
                    }
                    Rectangle {
                        objectName: "streakIcon"
                        x: (parent.width - 20) / 2
                        width: 20
                        height: 20
                        radius: 6
                        color: item.modelData.hasNotes ? AppThemeState.theme.colors.primary
                                                       : ThemeProvider.theme.colors.backgroundFloor3
                        DiarySvgPicture {
                            anchors.fill: parent
                            assetName: item.modelData.hasNotes ? "assets/main_screen/chain_cross.svg"
                                                               : "assets/main_screen/chain_plus.svg"
                            color: item.modelData.hasNotes ? ThemeProvider.theme.colors.backgroundFloor2
                                                           : ThemeProvider.theme.colors.textDisabled
                        }
                    }
                    Rectangle {
                        x: (parent.width + 20) / 2
                        y: 9.5
                        width: (parent.width - 20) / 2
                        height: 1
                        color: item.modelData.last ? "transparent" : chart.lineColor
                    }
                }
                Item { width: 1; height: 6 }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: item.modelData.day
                    font.family: ThemeProvider.theme.baseTextStyle.font.family
                    font.pixelSize: 14
                    color: ThemeProvider.theme.baseTextStyle.color
                }
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: item.modelData.month
                    font.family: ThemeProvider.theme.baseTextStyle.font.family
                    font.pixelSize: 12
                    color: ThemeProvider.theme.baseTextStyle.color
                }
            }
        }
    }
    // Taps over the whole column of a day; only days without entries react.
    Item {
        x: chart.unit
        Repeater {
            model: chart.days
            MouseArea {
                required property var modelData
                required property int index
                objectName: "btn:streakDay:" + modelData.key
                x: index * width
                width: chart.unit * 3
                height: row.height
                enabled: !modelData.hasNotes
                onClicked: chart.dayTapped(modelData.key)
            }
        }
    }
}
