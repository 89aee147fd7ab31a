pragma ComponentBehavior: Bound
import QtQuick
import Diary.Feed
import Plinth.Ui

// The card of one day's entries: date column, stripe and one preview per entry. Used by the
// diary feed, the search results and the calendar tab.
//
// Properties in (fixed for the card's life; give the card a new instance when they change —
// the list models do that through their rows, the calendar through NoteDayPreviewDay.cardKey):
//   notes             QList<Note> from a list model role or NoteDayPreviewDay.notes
//   lastInsertedNote  the entry added last when it is this day's (plays its appearance)
//   lastDeletedNote   the entry deleted last when it was this day's (plays its disappearance)
//   host              "diary", "search" or "calendar": picks the analytics events
//   hasBottomBorder, topPadding, bottomPadding
//   loadPhotos        false while the host list is flung fast: thumbnails wait
// Signals out:
//   animationEnded()        the appearance/disappearance has played (call the list's
//                           cardAnimationEnded(), or NoteDayPreviewDay.cardAnimationEnded())
//   entryOpened(readMode)   an entry is being opened on "/note" (Open, a tap, or Edit)
//   entryDeleted()          the user confirmed Delete; NotesModel is being changed
// A tap opens the entry in read mode, a long press offers Open / Edit / Delete; the card
// pushes "/note" (and "/pin" when the note screen asks) and deletes through NotesModel itself.
Rectangle {
    id: card
    property var notes
    property var lastInsertedNote
    property var lastDeletedNote
    property string host: "diary"
    property bool hasBottomBorder: false
    property real topPadding: 16
    property real bottomPadding: hasBottomBorder ? 16 : 44
    property bool loadPhotos: true
    readonly property alias logic: logic
    signal animationEnded()
    signal entryOpened(bool readMode)
    signal entryDeleted()

    // 0 to 1 over the 580 ms run; the visible change is its last 200 ms (its first 200 ms
    // when run backwards).
    property real run: 1
    // The run's first 380 ms change nothing on screen; whoever waits for the card to settle
    // needs to know it is still moving.
    readonly property bool animating: runner.running
    readonly property real visibleFactor: ease(Math.max(0, (run - 380 / 580) / (200 / 580)))
    function ease(t) { return t < 0.5 ? 4 * t * t * t : 1 - Math.pow(-2 * t + 2, 3) / 2 }

    readonly property bool wholeCardAnimates: logic.animation === NoteDayPreviewState.CardAppear
                                              || logic.animation === NoteDayPreviewState.CardDisappear
    objectName: "dayCard"
    width: parent ? parent.width : 0
    height: (layout.height + topPadding + bottomPadding) * (wholeCardAnimates ? visibleFactor : 1)
    opacity: wholeCardAnimates ? visibleFactor : 1
    clip: wholeCardAnimates
    color: ThemeProvider.theme.colors.backgroundFloor1

    NoteDayPreviewState {
        id: logic
        notes: card.notes
        lastInsertedNote: card.lastInsertedNote
        lastDeletedNote: card.lastDeletedNote
        host: card.host
        onAnimationEnded: card.animationEnded()
        onEntryOpened: (readMode) => card.entryOpened(readMode)
        onEntryDeleted: card.entryDeleted()
    }

    NumberAnimation {
        id: runner
        target: card
        property: "run"
        duration: 580
        onFinished: logic.animationFinished()
    }
    Component.onCompleted: {
        // Positioners place their children only at the next polish; a list measures its row as
        // soon as it is made, and a card still short then makes the list build (and throw
        // away) cards far past the screen.
        entries.forceLayout()
        completed = true
        play()
    }
    // A card a view keeps can be handed a new change: it plays too.
    property bool completed: false
    Connections {
        target: logic
        function onAnimationChanged() { if (card.completed) card.play() }
    }
    function play() {
        const a = logic.animation
        if (a === NoteDayPreviewState.None)
            return
        const forwards = a === NoteDayPreviewState.CardAppear || a === NoteDayPreviewState.EntryAppear
        runner.stop()
        card.run = forwards ? 0 : 1
        runner.from = card.run
        runner.to = forwards ? 1 : 0
        runner.start()
    }

    Item {
        id: layout
        y: card.topPadding
        width: parent.width
        height: Math.max(dateColumn.visible ? dateColumn.height : 0, entriesArea.height)

        NoteDayPreviewDate {
            id: dateColumn
            objectName: "dateColumn"
            visible: !logic.isEmpty
            height: implicitHeight
            dayText: logic.dayText
            monthText: logic.monthText
            yearText: logic.yearText
        }
        Item {
            id: entriesArea
            x: dateColumn.visible ? dateColumn.width : 0
            width: layout.width - x - 10
            height: Math.max(90, entries.height)

            Rectangle {
                objectName: "dayStripe"
                width: 4
                height: parent.height
                radius: 8
                color: ThemeProvider.theme.colors.primary
                visible: !logic.isEmpty
            }
            Column {
                id: entries
                x: 14
                width: parent.width - 14
                Repeater {
                    model: logic.entries
                    delegate: NotePreviewWidget {
                        // Known while the preview is made (its parent is set only afterwards),
                        // so its texts are laid out once, at their width.
                        width: entries.width
                        logic: card.logic
                        isSingleNote: logic.isSingleNote
                        loadPhotos: card.loadPhotos
                        visibleFactor: (logic.animation === NoteDayPreviewState.EntryAppear
                                        || logic.animation === NoteDayPreviewState.EntryDisappear)
                                       && logic.animatedRow === index ? card.visibleFactor : 1
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "cardBottomBorder"
        visible: card.hasBottomBorder
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: ThemeProvider.theme.colors.stroke
    }
}
