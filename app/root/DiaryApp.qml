import QtQuick
import Diary
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The root of the app: the banner strip above the pages, the navigator's pages and dialogs,
// and the toasts over everything.
Item {
    id: root
    objectName: "diaryApp"

    Rectangle {
        anchors.fill: parent
        color: ThemeProvider.theme.colors.backgroundFloor2
    }

    // The host's banner strip, as tall as the host reports, above every page.
    AdsBanners {
        id: bannerStrip
        anchors.top: parent.top
        width: parent.width
        bannerHeight: AppBannerState.bannerHeight
        statusBarColor: StatusBarColorNotifier.hasColor ? StatusBarColorNotifier.color : undefined
        backgroundFloor2: ThemeProvider.theme.colors.backgroundFloor2
        topInset: AppBannerState.statusBarInset
    }

    NavigatorView {
        id: navigatorView
        objectName: "navigatorView"
        anchors.top: bannerStrip.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }

    ToastOverlay {
        anchors.fill: parent
        topInset: Math.max(bannerStrip.height, AppBannerState.statusBarInset)
    }

}
