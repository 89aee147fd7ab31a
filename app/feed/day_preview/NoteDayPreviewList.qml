pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Feed

// The diary feed: one day card per day of the diary, newest first, with the promotion slot
// after the first days that together hold 3 entries. Only the rows in view are built.
//
// Properties in:
//   isSearchMode     true while the diary tab searches with an empty query: no slot
//   promotionBanner  the cross-promotion banner (a Component); it gets `isLastItem` (bool).
//                    When unset, or while it has nothing to promote, the slot shows the
//                    separator line between two cards (nothing when it is the last row).
//   headerContent    what scrolls above the cards (a Component): the tab header, the picture
// Signals out: entryOpened(readMode), entryDeleted(), animationEnded() (the feed has already
// told the diary and updated itself).
ListView {
    id: list
    ListScrollIndicator {}
    property bool isSearchMode: false
    property Component promotionBanner: null
    property Component headerContent: null
    signal animationEnded()
    signal entryOpened(bool readMode)
    signal entryDeleted()
    readonly property alias feed: feed
    // Thumbnails wait while the list is flung fast.
    readonly property bool loadPhotos: Math.abs(verticalVelocity) < 2500

    objectName: "dayPreviewList"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    // The first frame builds only the rows in view; the rows just past them follow a little
    // after it has been drawn, not while it is being shown (the window draws on this thread:
    // it is a widget's).
    cacheBuffer: cacheAfterFirstFrame.ran ? 200 : 0
    Timer {
        id: cacheAfterFirstFrame
        property bool ran: false
        interval: 100
        onTriggered: ran = true
    }
    Connections {
        target: list.Window.window
        enabled: !cacheAfterFirstFrame.ran && !cacheAfterFirstFrame.running
        function onAfterRendering() { cacheAfterFirstFrame.start() }
    }
    // No current item: its (invisible) highlight would glide after every change of the rows.
    currentIndex: -1
    // Qt 6.4's views make no header of a component from a file that binds its components: the
    // slot's own file does, and loads `headerContent` where that was declared.
    header: headerContent ? Qt.createComponent("ListHeaderSlot.qml", Component.PreferSynchronous, list) : null
    model: NoteDayPreviewListModel {
        id: feed
        isSearchMode: list.isSearchMode
    }
    delegate: BoundLoader {
        id: row
        required property string kind
        required property int dayIndex
        required property var notes
        required property var lastInsertedNote
        required property var lastDeletedNote
        required property bool hasBottomBorder
        required property real topPadding
        required property real bottomPadding
        required property bool isLastItem
        width: ListView.view ? ListView.view.width : 0
        sourceComponent: kind === "promotion" ? promotionSlot : dayCard

        Component {
            id: dayCard
            NoteDayPreviewWidget {
                notes: row.notes
                lastInsertedNote: row.lastInsertedNote
                lastDeletedNote: row.lastDeletedNote
                host: "diary"
                hasBottomBorder: row.hasBottomBorder
                topPadding: row.topPadding
                bottomPadding: row.bottomPadding
                loadPhotos: list.loadPhotos
                onAnimationEnded: {
                    feed.cardAnimationEnded()
                    list.animationEnded()
                }
                onEntryOpened: (readMode) => list.entryOpened(readMode)
                onEntryDeleted: list.entryDeleted()
            }
        }
        Component {
            id: promotionSlot
            // The banner takes the slot's insets as its padding: what it shows while there is
            // nothing to promote (the line between two cards) stands without them.
            Item {
                objectName: "promotionSlot"
                width: row.width
                height: list.promotionBanner === null ? (row.isLastItem ? 0 : separator.height) : banner.height
                BoundLoader {
                    id: banner
                    width: parent.width
                    sourceComponent: list.promotionBanner
                    onLoaded: {
                        item.leftPadding = 16
                        item.rightPadding = 16
                        item.topPadding = Qt.binding(() => row.topPadding)
                        item.bottomPadding = Qt.binding(() => row.bottomPadding)
                        if (item.hasOwnProperty("isLastItem"))
                            item.isLastItem = Qt.binding(() => row.isLastItem)
                    }
                }
                Separator {
                    id: separator
                    objectName: "promotionSeparator"
                    visible: list.promotionBanner === null && !row.isLastItem
                }
            }
        }
    }
}
