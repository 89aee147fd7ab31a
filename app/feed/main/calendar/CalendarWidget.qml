pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// The month calendar: the header (month title, today icon), the weekday row and the endless
// month pager. Moves by program take 500 ms on the standard ease curve.
Item {
    id: calendar
    required property CalendarTabState logic
    // The month title opens the date dialog.
    property bool selectDateEnabled: true

    readonly property alias pager: pager

    Item {
        id: header
        objectName: "calendarHeader"
        width: parent.width
        height: 56

        Item {
            width: parent.width * 6 / 7
            height: parent.height
            Rectangle {
                anchors.fill: titleRow
                anchors.margins: -4
                radius: 6
                color: ThemeProvider.theme.colors.highlight
                visible: titleTouch.pressed
            }
            Row {
                id: titleRow
                x: 16
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "monthTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: calendar.logic.monthTitle
                    font: ThemeProvider.theme.h5SemiBold.font
                    color: ThemeProvider.theme.h5SemiBold.color
                }
                DiarySvgPicture {
                    visible: calendar.selectDateEnabled
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    assetName: "assets/common/bottom_arrow.svg"
                    color: AppThemeState.theme.colors.primaryVariant
                }
            }
            MouseArea {
                id: titleTouch
                objectName: "btn:chooseDate"
                enabled: calendar.selectDateEnabled
                anchors.fill: titleRow
                onClicked: calendar.logic.chooseDate()
            }
        }
        Item {
            id: todayIcon
            objectName: "btn:today"
            visible: calendar.logic.showTodayIcon
            x: parent.width * 6 / 7 + (parent.width / 7 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            Rectangle {
                anchors.fill: parent
                radius: 20
                color: ThemeProvider.theme.colors.highlight
                visible: todayTouch.pressed
            }
            DiarySvgPicture {
                x: 8
                y: 8
                width: 24
                height: 24
                assetName: "assets/common/calendar_icon.svg"
                color: ThemeProvider.theme.colors.textPrimary
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                y: 8 + 7
                text: " " + calendar.logic.todayDay + " "
                font.family: ThemeProvider.theme.baseTextStyle.font.family
                font.pixelSize: 10
                font.weight: 700
                color: ThemeProvider.theme.colors.textPrimary
            }
            MouseArea {
                id: todayTouch
                anchors.fill: parent
                onClicked: calendar.logic.tapToday()
            }
        }
    }

    Row {
        id: weekdays
        objectName: "weekdays"
        anchors.top: header.bottom
        width: parent.width
        readonly property real gap: (width - 7 * 40) / 7
        x: gap / 2
        spacing: gap
        Repeater {
            model: calendar.logic.weekdays
            Text {
                required property string modelData
                width: 40
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                font: ThemeProvider.theme.body2SemiBold.font
                color: ThemeProvider.theme.colors.textSecondary
            }
        }
    }

    // The endless month pager: `position` is the page it stands at (fractional while it
    // moves); three pages around it are built. A drag follows the finger and settles on the
    // nearest page, or the next one once moved a fifth of the width.
    Item {
        id: pager
        objectName: "monthPager"
        anchors.top: weekdays.bottom
        anchors.topMargin: 4
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        property real position: calendar.logic.page
        property int shownPage: calendar.logic.page
        readonly property bool moving: drag.active || move.running || settle.running

        function fractionalPage() { return position }

        Repeater {
            model: 3
            delegate: Item {
                id: month
                required property int index
                objectName: "monthPage:" + page
                readonly property int page: Math.floor(pager.position) - 1 + index
                x: (page - pager.position) * pager.width
                width: pager.width
                height: pager.height
                // Read again on each new revision of the cells (a compiled binding drops a bare read).
                readonly property var cells: calendar.logic.revision >= 0 ? calendar.logic.monthDays(page) : []
                CalendarMonthGrid {
                    anchors.fill: parent
                    cells: month.cells
                    bounce: calendar.logic.bounce
                    onDayTapped: key => calendar.logic.tapDay(key)
                    // Later: clearing the flag rebuilds the cell that is still finishing.
                    onBounceFinished: Qt.callLater(calendar.logic.bounceFinished)
                }
            }
        }

        onPositionChanged: {
            const page = Math.round(position)
            if (page === shownPage)
                return
            const fraction = position
            shownPage = page
            calendar.logic.pageChangedTo(page, fraction)
        }

        DragHandler {
            id: drag
            target: null
            yAxis.enabled: false
            property real startPosition
            onActiveChanged: {
                if (active) {
                    move.stop()
                    settle.stop()
                    startPosition = pager.position
                    return
                }
                const base = Math.round(startPosition)
                const moved = pager.position - base
                settle.to = base + (moved > 0.2 ? 1 : moved < -0.2 ? -1 : 0)
                settle.start()
            }
            onTranslationChanged: if (active) pager.position = startPosition - translation.x / pager.width
        }
        NumberAnimation {
            id: settle
            target: pager
            property: "position"
            duration: 250
            easing.type: Easing.OutCubic
        }
    }

    NumberAnimation {
        id: move
        objectName: "monthAnimation"
        target: pager
        property: "position"
        duration: 500
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
        onFinished: calendar.logic.navigationFinished()
    }

    Connections {
        target: calendar.logic
        function onNavigateTo(page) {
            move.stop()
            settle.stop()
            if (Math.abs(pager.position - page) < 0.001) {
                calendar.logic.navigationFinished()
                return
            }
            move.from = pager.position
            move.to = page
            move.start()
        }
    }
}
