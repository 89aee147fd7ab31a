import QtQuick
import Diary.Feed

// The search results' parts, for the diary tab to make once out of sight before the first key.
Item {
    NoteDayPreviewSearchList { objectName: "searchWarmUpList"; width: 1; height: 1 }
    NoResultsWidget { objectName: "searchWarmUpNoResults"; width: 1 }
}
