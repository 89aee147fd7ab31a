pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// The main screen's second tab: the month calendar over the selected day's entries (their day
// card) or, on a day without entries, the template banner. Rebuilt from NotesModel on every
// change.
//
// The main screen owns the selected day (shared with the add button), the bounce flag (raised
// when the tab button is tapped again on today) and the month page: either as `mainController`,
// which the tab's logic follows, or as `selectedDate` and `bounce`, with bounceEnded() when the
// flag is to be cleared. `scrollY` is the tab's scroll position.
Rectangle {
    id: tab
    objectName: "calendarTab"
    // Over the diary tab, which stays underneath; the bottom bar covers the last 56.
    color: ThemeProvider.theme.colors.backgroundFloor2
    property real bottomInset: 56
    property MainScreenController mainController
    property DateTimeObservable selectedDate: null
    property bool bounce: false
    property alias scrollY: flick.contentY
    readonly property alias logic: logic
    signal bounceEnded()

    CalendarTabState {
        id: logic
        mainController: tab.mainController
        selectedDate: tab.selectedDate
        bounce: tab.bounce
        onBounceEnded: tab.bounceEnded()
    }

    Flickable {
        id: flick
        objectName: "calendarScroll"
        ListScrollIndicator {}
        anchors.fill: parent
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: tab.bottomInset
        clip: true

        Column {
            id: column
            width: flick.width

            CalendarWidget {
                id: calendar
                objectName: "calendar"
                width: parent.width
                height: 332
                logic: logic
            }
            Separator {}

            Item {
                id: content
                objectName: "selectedDayContent"
                width: parent.width
                height: Math.max(dayCardSlot.height, bannerSlot.height)

                // The day card of the selected day, built afresh whenever its entries change.
                NoteDayPreviewDay {
                    id: day
                    date: logic.selectedDate.value
                }
                Column {
                    id: dayCardSlot
                    objectName: "dayCardSlot"
                    visible: logic.selectedDayHasNotes
                    width: parent.width
                    height: visible ? implicitHeight : 0
                    Repeater {
                        // The day's own answer, not the slot's: the slot learns of a new day
                        // a moment after the day does.
                        model: dayCardSlot.visible && day.hasCard ? [day.cardKey + "calendar"] : []
                        NoteDayPreviewWidget {
                            width: dayCardSlot.width
                            notes: day.notes
                            lastInsertedNote: day.lastInsertedNote
                            lastDeletedNote: day.lastDeletedNote
                            host: "calendar"
                            // `logic` here is the card's own state; the tab's is named through the tab.
                            // The first call can take this card away, and its ids with it.
                            onAnimationEnded: {
                                const tabLogic = tab.logic
                                day.cardAnimationEnded()
                                tabLogic.dayCardAnimationEnded()
                            }
                        }
                    }
                }

                // The template banner on a day without entries.
                TemplateBannerSlot {
                    id: bannerSlot
                    visible: !logic.selectedDayHasNotes
                    placement: "calender"
                    topInset: 16
                    width: parent.width
                    onTapped: logic.tapTemplateBanner()
                }
            }
        }
    }
}
