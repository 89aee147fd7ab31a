import QtQuick
import Diary

// The home page of every start: a plain white page while the start-up runs behind it.
Rectangle {
    id: page
    objectName: "splashScreen"
    color: "white"

    SplashScreenController {
        id: controller
    }

    Component.onCompleted: {
        controller.start()
        Qt.callLater(controller.firstFrameShown)
    }
}
