pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Feed

// The search results: one card per found entry (newest first), each with its own date; "No
// results" when a query finds nothing. Set `query` on every keystroke.
// Signals out: entryOpened(readMode), entryDeleted().
ListView {
    id: list
    ListScrollIndicator {}
    property alias query: results.query
    signal entryOpened(bool readMode)
    signal entryDeleted()
    readonly property alias results: results
    readonly property bool loadPhotos: Math.abs(verticalVelocity) < 2500

    objectName: "searchResultsList"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // No current item: its (invisible) highlight would glide after every change of the rows.
    currentIndex: -1
    // A keystroke that changes the results gives the cards it no longer shows other entries
    // instead of making new cards.
    reuseItems: true
    model: NoteDayPreviewSearchListModel { id: results }
    delegate: NoteDayPreviewWidget {
        required property var model
        notes: model.notes
        hasBottomBorder: model.hasBottomBorder
        width: ListView.view ? ListView.view.width : 0
        host: "search"
        loadPhotos: list.loadPhotos
        onEntryOpened: (readMode) => list.entryOpened(readMode)
        onEntryDeleted: list.entryDeleted()
    }

    // Made only while a query finds nothing.
    BoundLoader {
        active: list.query !== "" && results.count === 0
        width: list.width
        sourceComponent: NoResultsWidget {}
    }
}
