import QtQuick
import Diary.ScreenKit
import Diary.Feed

// The diary feed's header: the list's `headerContent`, made where that component was declared.
BoundLoader {
    readonly property NoteDayPreviewList list: ListView.view as NoteDayPreviewList
    width: list ? list.width : 0
    sourceComponent: list ? list.headerContent : null
}
