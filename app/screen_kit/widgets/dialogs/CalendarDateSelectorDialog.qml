pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// Chooses a day on a month calendar. Swiping (or the arrows) changes the month shown, not the
// working day; tapping any day cell chooses it; the today icon goes to now.
DiaryCustomDialog {
    id: frame
    // ISO text (SelectorDialogState.toText).
    property string initial

    dialogName: "calendarDateSelector"
    noPadding: true

    CalendarDateSelectorDialogState {
        id: logic
        initialText: frame.initial
    }

    Column {
        width: parent.width
        Item { width: 1; height: 8 }
        Item {
            id: calendar
            objectName: "calendar"
            width: parent.width
            height: width / 1.0445859872611465

            Item {
                id: title
                width: parent.width
                height: 44
                DiaryIcon {
                    objectName: "btn:previousMonth"
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    assetName: "assets/common/picker_left_arrow.svg"
                    onTapped: logic.showPreviousMonth()
                }
                TitleText {
                    objectName: "calendarTitle"
                    anchors.centerIn: parent
                    wrapMode: Text.NoWrap
                    text: logic.monthTitle
                    color: ThemeProvider.theme.colors.textPrimary
                }
                DiaryIcon {
                    objectName: "btn:today"
                    anchors.right: next.left
                    anchors.verticalCenter: parent.verticalCenter
                    assetName: "assets/note_screen/features/check_icon.svg"
                    tint: AppThemeState.theme.colors.primary
                    onTapped: logic.showToday()
                }
                DiaryIcon {
                    id: next
                    objectName: "btn:nextMonth"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    assetName: "assets/common/picker_right_arrow.svg"
                    onTapped: logic.showNextMonth()
                }
            }
            Row {
                id: weekdays
                anchors.top: title.bottom
                x: 12
                Repeater {
                    model: logic.weekdays
                    Text {
                        required property string modelData
                        width: (calendar.width - 24) / 7
                        horizontalAlignment: Text.AlignHCenter
                        text: modelData
                        font.family: "Nunito"
                        font.pixelSize: 13
                        color: ThemeProvider.theme.colors.textSecondary
                    }
                }
            }
            CalendarMonthGrid {
                anchors.top: weekdays.bottom
                anchors.topMargin: 4
                x: 12
                width: calendar.width - 24
                height: calendar.height - title.height - weekdays.height - 4
                cells: logic.days
                onDayTapped: key => logic.selectDay(key)
            }
            // Swipes move between months.
            DragHandler {
                target: null
                yAxis.enabled: false
                onActiveChanged: if (!active && Math.abs(translation.x) > calendar.width / 5)
                                     translation.x < 0 ? logic.showNextMonth() : logic.showPreviousMonth()
            }
        }
        Item { width: 1; height: 26 }
        Item {
            width: parent.width
            height: buttons.height + 48
            DialogButtonRow {
                id: buttons
                x: 24
                y: 24
                width: parent.width - 48
                onNegative: frame.cancel()
                onPositive: frame.close(logic.save())
            }
        }
    }
}
