import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// One day of a month page: a 46 x 32 rounded box, the day's number and, when the day has
// entries, a dot. The selected cell bounces (1.1, 0.9, 1.0, 90 ms apart) while `bounces`.
Item {
    id: cell
    // key, day, inMonth, today, selected, hasNotes.
    property var day: ({})
    property bool bounces: false
    property real bounceScale: 1.0
    signal tapped(string key)
    signal bounceFinished()

    objectName: "cell:" + (day.key || "")

    readonly property color primary: AppThemeState.theme.colors.primary

    Rectangle {
        id: box
        objectName: "cellBox"
        anchors.centerIn: parent
        width: Math.min(46, cell.width)
        height: Math.min(32, cell.height)
        radius: 8
        color: cell.day.selected ? cell.primary
             : cell.day.today ? Qt.rgba(cell.primary.r, cell.primary.g, cell.primary.b, 0.06)
             : "transparent"
        border.width: cell.day.today ? 1 : 0
        border.color: cell.primary
        scale: cell.bounces ? cell.bounceScale : 1.0
        Behavior on color { ColorAnimation { duration: 200 } }
        Behavior on scale {
            NumberAnimation {
                duration: 90
                easing.type: cell.bounceScale === 1.0 ? Easing.OutQuad : Easing.InQuad
            }
        }
    }
    Text {
        anchors.centerIn: box
        text: cell.day.day || ""
        font.family: "Nunito"
        font.pixelSize: ThemeProvider.theme.subtitle2SemiBold.fontSize
        font.weight: ThemeProvider.theme.subtitle2SemiBold.fontWeight
        color: cell.day.selected ? ThemeProvider.theme.colors.backgroundFloor1
             : cell.day.today ? AppThemeState.theme.colors.primaryVariant
             : cell.day.inMonth ? ThemeProvider.theme.subtitle2SemiBold.color
             : ThemeProvider.theme.colors.textDisabled
        Behavior on color { ColorAnimation { duration: 200 } }
    }
    Rectangle {
        objectName: "cellDot"
        visible: !!cell.day.hasNotes
        width: 4
        height: 4
        radius: 2
        anchors.horizontalCenter: box.horizontalCenter
        y: box.y + box.height - 3 - height
        color: cell.day.selected ? ThemeProvider.theme.colors.backgroundFloor1 : cell.primary
    }
    Rectangle {
        id: ink
        anchors.fill: box
        radius: 8
        color: ThemeProvider.theme.colors.highlight
        opacity: touch.pressed ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 100 } }
    }
    MouseArea {
        id: touch
        anchors.fill: box
        onClicked: cell.tapped(cell.day.key)
    }
    KeyboardFocus {
        name: cell.day.key || ""
        checkable: true
        checked: !!cell.day.selected
        group: cell.parent
        verticalArrows: true
        rowLength: 7
        onActivated: cell.tapped(cell.day.key)
    }

    // A cell rebuilt while it bounces (the pager moved, the entries changed) stops its steps:
    // they would run on in a context that is gone.
    Component.onDestruction: bounceSteps.stop()
    SequentialAnimation {
        id: bounceSteps
        running: cell.bounces
        PauseAnimation { duration: 90 }
        ScriptAction { script: cell.bounceScale = 1.1 }
        PauseAnimation { duration: 90 }
        ScriptAction { script: cell.bounceScale = 0.9 }
        PauseAnimation { duration: 90 }
        ScriptAction { script: cell.bounceScale = 1.0 }
        PauseAnimation { duration: 90 }
        ScriptAction { script: cell.bounceFinished() }
    }
}
