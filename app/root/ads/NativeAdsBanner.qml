import QtQuick

// Where the host's native banner view ("ads_container") sits. The host draws its banner
// over this rectangle of the window; the item itself shows nothing.
Item {
    objectName: "nativeAdsBanner"
    readonly property string viewType: "ads_container"
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
}
