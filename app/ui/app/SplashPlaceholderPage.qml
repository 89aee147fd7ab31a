import QtQuick
import Diary
import Plinth.Ui

// The home page until the splash screen exists.
RoutePlaceholderPage {
    objectName: "splashPlaceholderPage"
    routeName: "/"

    SplashPlaceholder {
        id: splash
    }
    Component.onCompleted: splash.start()
}
