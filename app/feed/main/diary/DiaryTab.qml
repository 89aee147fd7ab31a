pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// The diary tab: the pinned header (title, backup icon, search), the theme picture that opens
// the themes screen, and the feed, the search results or the empty diary.
Item {
    id: tab
    property MainScreenController mainController
    readonly property alias state: tabState

    DiaryTabState {
        id: tabState
        mainController: tab.mainController
        onIsSearchModeChanged: {
            picture.shown = !isSearchMode
            if (!isSearchMode)
                searchField.focus = false
        }
    }

    Connections {
        target: tab.mainController
        function onScrollDiaryToTop() { scrollBack.restart() }
    }

    Rectangle {
        anchors.fill: parent
        color: ThemeProvider.theme.colors.backgroundFloor2
    }

    TabHeader {
        id: header
        objectName: "diaryTabHeader"
        z: 1
        y: AppBannerState.pageTopPadding
        width: parent.width
        title: Texts.diary
        searchMode: tabState.isSearchMode
        scrollTarget: content.item

        row: [
            DiaryIcon {
                objectName: "btn:searchBack"
                anchors.verticalCenter: parent.verticalCenter
                assetName: "assets/common/back_icon.svg"
                accessibleName: Texts.back
                onTapped: tabState.backTapped()
            },
            // A plain text input with its own placeholder: a control would load the controls'
            // modules at start.
            TextInput {
                id: searchField
                objectName: "field:search"
                x: 44
                width: parent.width - 44
                height: Math.max(contentHeight, searchPlaceholder.implicitHeight)
                anchors.verticalCenter: parent.verticalCenter
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                selectByMouse: true
                Accessible.name: Texts.searchHint
                color: ThemeProvider.theme.colors.textPrimary
                font.family: ThemeProvider.theme.baseTextStyle.font.family
                font.pixelSize: 18
                text: tabState.query
                onTextEdited: tabState.query = text
                onActiveFocusChanged: if (tab.mainController) tab.mainController.searchFocusChanged(activeFocus)
                Text {
                    id: searchPlaceholder
                    width: parent.width
                    height: parent.height
                    text: Texts.searchHint
                    font: searchField.font
                    color: ThemeProvider.theme.colors.textSecondary
                    verticalAlignment: searchField.verticalAlignment
                    visible: !searchField.length && !searchField.preeditText
                    elide: Text.ElideRight
                }
            }
        ]

        TabBackupSyncIcon {
            objectName: "btn:backupSync"
            visible: !tabState.isSearchMode
            shown: tabState.showSyncIcon
            symbol: tabState.syncSymbol
            onTapped: tabState.syncIconTapped()
        }
        DiaryIcon {
            objectName: "btn:search"
            visible: !tabState.isSearchMode && tabState.hasDays
            assetName: "assets/common/search_icon.svg"
            accessibleName: Texts.searchHint
            onTapped: {
                tabState.searchTapped()
                searchField.forceActiveFocus()
            }
        }
        DiaryIcon {
            objectName: "btn:clearSearch"
            visible: tabState.isSearchMode && tabState.query !== ""
            assetName: "assets/common/close_icon.svg"
            accessibleName: Texts.cancel
            onTapped: {
                tabState.clearTapped()
                searchField.focus = false
            }
        }
    }

    // The theme's picture: fades and folds away while searching.
    Component {
        id: pictureComponent
        Item {
            id: pictureBox
            objectName: "themePicture"
            width: ListView.view ? ListView.view.width : tab.width
            height: (16 + image.height) * picture.progress
            opacity: picture.progress
            clip: true
            Image {
                id: image
                // The item is the picture's own shape at any width, so the rounded corners and
                // the palette badge sit on the picture, not on an empty band beside it. A wide
                // window keeps a phone's picture, centred, so the entries stay in view.
                readonly property real widest: 390
                x: (parent.width - width) / 2
                y: 16
                width: Math.min(parent.width - 40, widest)
                height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
                fillMode: Image.PreserveAspectFit
                source: "image://themepicture/" + AppThemeState.theme.diaryBackgroundImagePath
                layer.enabled: true
                Rectangle {
                    anchors.fill: parent
                    color: ThemeProvider.theme.isDark ? Qt.rgba(0, 0, 0, 0.24) : Qt.rgba(1, 1, 1, 0.24)
                    visible: pictureTap.pressed
                    radius: 8
                }
                // Rounds the corners (radius 8): the software backend clips to rectangles only,
                // so a frame in the tab's colour covers what lies outside the rounded corners.
                // A rounded border's inner edge is rounded by its radius less its width.
                Rectangle {
                    objectName: "themePictureCorners"
                    readonly property real band: 8
                    x: -band
                    y: -band
                    width: parent.width + 2 * band
                    height: parent.height + 2 * band
                    radius: Math.min(8, image.width / 2, image.height / 2) + band
                    color: "transparent"
                    border.width: band
                    border.color: ThemeProvider.theme.colors.backgroundFloor2
                    antialiasing: true
                }
                Rectangle {
                    objectName: "paletteBadge"
                    x: parent.width - width - 10
                    y: 10
                    width: 40
                    height: 40
                    radius: 20
                    color: ThemeProvider.theme.colors.backgroundFloor2
                    border.width: 1
                    border.color: ThemeProvider.theme.colors.stroke
                    DiarySvgPicture {
                        anchors.centerIn: parent
                        width: 24
                        height: 24
                        assetName: "assets/main_screen/palette.svg"
                        color: AppThemeState.theme.colors.primary
                    }
                }
                MouseArea {
                    id: pictureTap
                    anchors.fill: parent
                    onClicked: tabState.themeImageTapped()
                }
                KeyboardFocus {
                    name: Texts.themes
                    onActivated: tabState.themeImageTapped()
                }
            }
        }
    }

    QtObject {
        id: picture
        property bool shown: true
        property real progress: shown ? 1 : 0
        Behavior on progress { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
    }

    BoundLoader {
        id: content
        objectName: "diaryContent"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        sourceComponent: tabState.isSearchMode && tabState.query !== "" ? searchResults
                       : tabState.hasDays ? feed : emptyDiary
    }

    // While the search field waits for its first key, the results' parts are made once out of
    // sight, a little per frame, so the first key's results show about as soon as a later key's.
    Loader {
        objectName: "searchPartsWarmUp"
        active: tabState.isSearchMode && tabState.query === ""
        asynchronous: true
        visible: false
        source: "SearchPartsWarmUp.qml"
    }

    // PageUp, PageDown, Home and End scroll the feed while it shows.
    function scrollFeed(to) {
        const list = content.item
        if (!list)
            return
        // The tab bar and the add button lie over the list's foot: its bottom margin keeps
        // the last row clear of them, at the end too.
        const bottomOf = () => Math.max(list.originY - list.topMargin,
                                        list.originY + list.contentHeight + list.bottomMargin - list.height)
        if (to === "end" && list.positionViewAtEnd) {
            list.positionViewAtEnd()
            list.contentY = bottomOf()
            return
        }
        const top = list.originY - list.topMargin
        const bottom = bottomOf()
        const page = Math.max(1, list.height - 56)
        const y = to === "up" ? list.contentY - page : to === "down" ? list.contentY + page
                : to === "home" ? top : bottom
        list.contentY = Math.max(top, Math.min(bottom, y))
    }
    Repeater {
        model: [["PgUp", "up"], ["PgDown", "down"], ["Home", "home"], ["End", "end"]]
        delegate: Item {
            id: key
            required property var modelData
            Shortcut {
                sequence: key.modelData[0]
                enabled: tab.visible && tab.enabled
                onActivated: tab.scrollFeed(key.modelData[1])
            }
        }
    }

    NumberAnimation {
        id: scrollBack
        target: content.item
        property: "contentY"
        to: content.item ? (content.item as Flickable).originY : 0
        duration: 500
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
    }

    Component {
        id: feed
        NoteDayPreviewList {
            isSearchMode: tabState.isSearchMode
            headerContent: pictureComponent
            bottomMargin: 56 + 28
            promotionBanner: Component {
                DiaryCrossPromotionBanner { launchNumber: SettingsModel.launchCount; placement: "main" }
            }
        }
    }
    Component {
        id: searchResults
        NoteDayPreviewSearchList {
            query: tabState.query
            bottomMargin: 56 + 28
        }
    }
    Component {
        id: emptyDiary
        Flickable {
            id: emptyFlick
            contentHeight: emptyColumn.height
            // Scrolls only when the window is too small for the text.
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: emptyColumn
                width: parent.width
                BoundLoader { id: emptyPicture; sourceComponent: pictureComponent; width: parent.width }
                EmptyDataStateWidget {
                    width: parent.width
                    // The rest of the view below the picture.
                    height: Math.max(implicitHeight, emptyFlick.height - emptyPicture.height)
                    title: Texts.emptyDataStateTitle
                    subtitle: Texts.emptyDataStateDiaryTabSubtitle
                }
            }
        }
    }
}
