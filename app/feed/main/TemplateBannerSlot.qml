pragma ComponentBehavior: Bound
import QtQuick
import Diary.Editor
import Diary.ScreenKit

// A tab's place for the template banner: the banner, inset 16 at the sides, is made anew each
// time the slot shows; its tap calls tapped(). `placement` reaches the banner's events.
Item {
    id: slot
    objectName: "templateBannerSlot"
    property string placement
    property real topInset: 0
    signal tapped()

    height: visible ? loader.height : 0

    BoundLoader {
        id: loader
        active: slot.visible
        x: 16
        y: slot.topInset
        width: slot.width - 32
        sourceComponent: TemplatePromotionBanner {
            from: slot.placement
            onTapped: slot.tapped()
        }
    }
}
