import QtQuick
import Diary
import Diary.Core

// The strip at the top of every page that holds the host's banner. Absent while the
// host reports no banner; otherwise it reaches up behind the status bar and keeps the
// banner itself below the top inset.
Item {
    id: strip
    objectName: "adsBanners"

    property real bannerHeight: AdsPlugin.bannerHeight
    // The status-bar colour a page asked for; none falls back to the kit's floor colour.
    property var statusBarColor: undefined
    property color backgroundFloor2: "#ffffff"
    property real topInset: 0
    property real leftInset: 0
    property real rightInset: 0

    readonly property bool present: bannerHeight > 0

    visible: present
    implicitWidth: parent ? parent.width : 0
    implicitHeight: present ? topInset + bannerHeight : 0
    height: implicitHeight

    Rectangle {
        objectName: "adsBannersBox"
        anchors.fill: parent
        color: strip.statusBarColor !== undefined && strip.statusBarColor !== null ? strip.statusBarColor
                                                                                  : strip.backgroundFloor2
    }

    NativeAdsBanner {
        x: strip.leftInset
        y: strip.topInset
        width: strip.width - strip.leftInset - strip.rightInset
        height: strip.bannerHeight
    }
}
