import QtQuick
import Diary.ScreenKit
import Plinth.CrossPromotion

// The diary's cross-promotion banner: it promotes Sunquill. Set launchNumber and placement.
// In the feed's slot it gets `isLastItem`: while there is nothing to promote, the slot shows
// the line between two cards, or nothing when it is the last row.
CrossPromotionBanner {
    id: banner
    property bool isLastItem: false
    objectName: "diaryCrossPromotionBanner"
    currentApp: "diary"
    appsToPromote: ["sunquill"]
    child: isLastItem ? null : feedLine

    Component {
        id: feedLine
        // Spans the row like the cards' borders: the banner's child loader has the banner's width.
        Separator {
            objectName: "promotionSeparator"
        }
    }
}
