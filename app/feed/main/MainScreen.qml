pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// "/main": the diary tab always underneath, the selected tab's page over it, and the bottom
// bar with the add button docked in its middle.
Rectangle {
    id: page
    objectName: "route:/main"
    readonly property string routeName: "/main"

    property bool isFromOnboarding: false
    property bool shouldShowWelcomeBack: false
    property bool shouldShowPinScreen: false
    property var dialogName
    // The last tab's page: the app hands the settings tab in, from a library above the feed.
    property url settingsTab
    readonly property alias controller: controller

    color: ThemeProvider.theme.colors.backgroundFloor2

    MainScreenController {
        id: controller
        isFromOnboarding: page.isFromOnboarding
        shouldShowWelcomeBack: page.shouldShowWelcomeBack
        shouldShowPinScreen: page.shouldShowPinScreen
        dialogName: page.dialogName ? page.dialogName : ""
    }

    LaunchScreenLogicWrapper {
        id: launchLogic
    }

    Component.onCompleted: controller.start()
    Connections {
        target: controller
        function onFrameShown() { launchLogic.firstFrameShown() }
    }

    DiaryTab {
        id: diaryTab
        objectName: "diaryTab"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width
        mainController: controller
        // Under another tab it is covered: the keyboard skips it.
        enabled: controller.selectedTabIndex === 0
    }

    // Tabs 1 to 3 are made on their first selection and then kept, with their scroll positions.
    Repeater {
        id: tabPages
        model: [
            "",
            "qrc:/qt/qml/Diary/Feed/main/calendar/CalendarTab.qml",
            "qrc:/qt/qml/Diary/Feed/main/insights/InsightsTab.qml",
            String(page.settingsTab)
        ]
        delegate: Loader {
            id: tabPage
            required property int index
            required property string modelData
            objectName: "tabPage:" + controller.tabIds[index]
            anchors.fill: parent
            visible: index > 0 && controller.selectedTabIndex === index
            active: false
            Connections {
                target: controller
                function onSelectedTabIndexChanged() {
                    if (controller.selectedTabIndex === tabPage.index && tabPage.index > 0 && !tabPage.active) {
                        tabPage.setSource(tabPage.modelData)
                        tabPage.active = true
                    }
                }
            }
            onLoaded: {
                if (item && "mainController" in item)
                    item.mainController = controller
            }
        }
    }

    MainScreenBottomBar {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        visible: controller.areBarsVisible
        tabIds: controller.tabIds
        selectedIndex: controller.selectedTabIndex
        onTabTapped: function(index) { controller.tabTapped(index) }
    }

    DiaryFab {
        id: fab
        objectName: "btn:addNote"
        visible: controller.areBarsVisible
        anchors.horizontalCenter: parent.horizontalCenter
        y: bottomBar.y - height / 2
        onTapped: controller.fabTapped()
    }
}
