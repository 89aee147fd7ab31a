pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// "/image_preview": the photos of one entry, one per page; swipe, zoom (pinch, or Ctrl and
// the wheel), tap for black full-screen mode, delete after confirmation. Opened by the note
// screen's photo strip over the editor's shared photo list, which it edits.
Rectangle {
    id: page
    // Route inputs.
    property int index: 0
    property QtObject paths: null
    readonly property alias controller: controller
    // The zoom of the page in view; pages swipe only at 1.
    readonly property real currentZoom: shownPage ? shownPage.zoom : 1
    // A page of the pager (an inline delegate: no type to name).
    readonly property var shownPage: pager.currentItem

    objectName: "imagePreviewScreen"
    color: controller.fullScreen ? "black" : ThemeProvider.theme.colors.backgroundFloor2
    Behavior on color { ColorAnimation { duration: 180 } }

    // The arrows page as a swipe does; the page keeps the keyboard while it shows.
    focus: true
    Keys.onLeftPressed: controller.stepBy(-1)
    Keys.onRightPressed: controller.stepBy(1)
    Component.onCompleted: Qt.callLater(() => page.forceActiveFocus())

    ImagePreviewController {
        id: controller
        paths: page.paths
        startIndex: page.index
        onCloseRequested: if (Navigator.topRouteName === "/image_preview") Navigator.back()
        onAnimateToPage: (target) => {
            pageMove.to = target * pager.width
            pageMove.target = pager
            pageMove.targetIndex = target
            pageMove.start()
        }
        onJumpToPage: (target) => {
            pager.currentIndex = target
            pager.positionViewAtIndex(target, ListView.Beginning)
        }
    }

    NumberAnimation {
        id: pageMove
        property int targetIndex: 0
        property: "contentX"
        duration: 800
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
        onFinished: {
            pager.currentIndex = targetIndex
            controller.pageAnimationFinished()
        }
    }

    ListView {
        id: pager
        objectName: "imagePager"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        // Neighbours are built, and so loaded, before they are swiped in.
        cacheBuffer: Math.max(1, width)
        interactive: page.currentZoom <= 1 && !pageMove.running
        model: controller.pages
        currentIndex: controller.selectedIndex
        onCurrentIndexChanged: controller.pageChanged(currentIndex)
        Component.onCompleted: positionViewAtIndex(controller.selectedIndex, ListView.Beginning)

        delegate: Item {
            id: pageItem
            required property int index
            required property string kind
            required property string url
            required property bool shouldDelete
            property real zoom: 1
            objectName: "imagePage"
            width: pager.width
            height: pager.height
            clip: true

            Item {
                id: content
                anchors.fill: parent
                scale: pageItem.shouldDelete ? 0 : 1
                Behavior on scale { NumberAnimation { duration: 300 } }

                Image {
                    id: photo
                    objectName: "imagePagePhoto"
                    anchors.centerIn: parent
                    width: parent.width
                    height: parent.height
                    visible: pageItem.kind === "file" && status !== Image.Error
                    asynchronous: true
                    fillMode: Image.PreserveAspectFit
                    source: pageItem.kind === "file" ? pageItem.url : ""
                    scale: pageItem.zoom
                    // Any page's photo counts, as it finishes or fails.
                    onStatusChanged: {
                        if (status === Image.Ready)
                            controller.photoStatusChanged(true)
                        else if (status === Image.Error)
                            controller.photoStatusChanged(false)
                    }
                }
                ImagePreviewProgress {
                    anchors.centerIn: parent
                    visible: pageItem.kind === "progress"
                    size: parent.width * 0.75
                }
                ImagePreviewError {
                    anchors.centerIn: parent
                    visible: pageItem.kind === "error" || photo.status === Image.Error
                    size: parent.width * 0.75
                }
            }
            PinchArea {
                anchors.fill: parent
                property real startZoom: 1
                onPinchStarted: startZoom = pageItem.zoom
                onPinchUpdated: (pinch) => pageItem.zoom = Math.min(6, Math.max(1, startZoom * pinch.scale))
                onPinchFinished: springBack.start()
                MouseArea {
                    anchors.fill: parent
                    onClicked: controller.pageTapped()
                    onWheel: (wheel) => {
                        if (!(wheel.modifiers & Qt.ControlModifier)) {
                            const turn = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.angleDelta.x
                            controller.wheelTurned(turn)
                            return
                        }
                        pageItem.zoom = Math.min(5, Math.max(1, pageItem.zoom * (wheel.angleDelta.y > 0 ? 1.25 : 0.8)))
                    }
                }
            }
            NumberAnimation {
                id: springBack
                target: pageItem
                property: "zoom"
                to: Math.min(5, pageItem.zoom)
                duration: 150
            }
            // Full-screen mode starts every photo again at its normal size.
            Connections {
                target: controller
                function onFullScreenChanged() { pageItem.zoom = 1 }
            }
        }
    }

    Rectangle {
        id: topSpacer
        objectName: "imagePreviewTopSpacer"
        width: parent.width
        height: (controller.fullScreen ? 0 : 56) + AppBannerState.pageTopPadding
        Behavior on height { NumberAnimation { duration: 180 } }
        color: controller.fullScreen ? "transparent" : ThemeProvider.theme.colors.backgroundFloor2
    }

    DiaryAppBar {
        id: bar
        objectName: "imagePreviewBar"
        y: AppBannerState.pageTopPadding
        opacity: !controller.fullScreen && controller.barReady ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 180 } }
        onLeadingTapped: controller.closeTapped()
        middle: [
            Item { width: 24; height: 1 },
            Text {
                objectName: "imagePreviewTitle"
                text: controller.title
                font: ThemeProvider.theme.h5SemiBold.font
                color: ThemeProvider.theme.h5SemiBold.color
            }
        ]
        actions: Component {
            Item {
                width: deleteIcon.width
                height: deleteIcon.height
                DiaryIcon {
                    id: deleteIcon
                    objectName: "btn:deletePhoto"
                    assetName: "assets/note_screen/delete_icon_negative.svg"
                    tint: ThemeProvider.theme.colors.textNegative
                    onTapped: controller.deleteTapped()
                }
            }
        }
    }
}
