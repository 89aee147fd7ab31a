pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.ScreenKit
import Diary.Start
import Plinth.Ui

// "/onboarding": five pages that only their buttons and back move, the page dots over them,
// and the header with the back button.
Rectangle {
    id: page
    objectName: "route:/onboarding"
    readonly property string routeName: "/onboarding"
    readonly property alias controller: flow
    // The software keyboard's height (the host's stand-in sets it).
    readonly property real keyboardInset: ViewInsets.keyboardInset

    color: ThemeProvider.theme.colors.backgroundFloor1

    OnboardingController {
        id: flow
        screenHeight: page.height
        onPageChanged: {
            // An open keyboard closes when the page changes.
            page.forceActiveFocus()
            pager.moveTo(flow.page)
        }
    }
    LaunchScreenLogicWrapper { id: launchLogic }
    Component.onCompleted: {
        flow.opened()
        Qt.callLater(launchLogic.firstFrameShown)
    }
    PageStack.onRemoved: flow.removed()

    OnboardingScreenHeader {
        id: header
        imagePath: AppThemeState.theme.screenHeaderImagePath
        title: flow.headerTitle
        onBackTapped: flow.backTapped()
    }

    Item {
        id: body
        objectName: "onboardingBody"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Every page but the PIN page shrinks above the keyboard.
        anchors.bottomMargin: flow.keyboardResize ? page.keyboardInset : 0
        clip: true

        Item {
            id: pager
            objectName: "pager"
            width: body.width * flow.pageCount
            height: body.height
            function moveTo(index) {
                slide.to = -index * body.width
                slide.restart()
            }
            NumberAnimation on x {
                id: slide
                running: false
                duration: 400
                easing.type: Easing.Bezier
                easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1, 1]
            }
            Connections {
                target: body
                // A resize keeps the current page in place.
                function onWidthChanged() { if (!slide.running) pager.x = -flow.page * body.width }
            }

            Repeater {
                id: pages
                model: [nameTab, themeTab, reminderTab, pinTab, tipsTab]
                delegate: BoundLoader {
                    required property int index
                    required property var modelData
                    x: index * body.width
                    width: body.width
                    height: body.height
                    // Only the current page and its neighbours live; a page comes back fresh.
                    active: Math.abs(index - flow.page) <= 1
                    // The neighbours wait off the screen: the keyboard skips them.
                    enabled: index === flow.page
                    sourceComponent: modelData
                }
            }
        }

        Component { id: nameTab; InputNameTab { controller: flow } }
        Component { id: themeTab; ChooseThemeTab { controller: flow } }
        Component { id: reminderTab; ReminderTab { controller: flow } }
        Component { id: pinTab; SecureAccessTab { controller: flow } }
        Component { id: tipsTab; TipsTab { controller: flow } }

        Row {
            objectName: "pageDots"
            // Not over a page that scrolls in a short window: they would cover its content.
            visible: {
                const shown = pages.count > flow.page ? pages.itemAt(flow.page) : null
                const tab = shown ? shown.item : null
                return !(tab && tab.contentHeight !== undefined && tab.contentHeight > tab.height)
            }
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 80
            Repeater {
                model: flow.pageCount
                delegate: Rectangle {
                    required property int index
                    // The dot follows the pager as it moves.
                    readonly property bool active: Math.round(-pager.x / Math.max(1, body.width)) === index
                    x: 0
                    width: 8 + 8
                    height: 8
                    color: "transparent"
                    Rectangle {
                        anchors.centerIn: parent
                        width: 8
                        height: 8
                        radius: 4
                        color: parent.active ? AppThemeState.theme.colors.primary : ThemeProvider.theme.colors.stroke
                        Behavior on color { ColorAnimation { duration: 200 } }
                    }
                }
            }
        }
    }
}
