import QtQuick
import Diary
import Diary.Core

// The home page of every start: a plain white page while the start-up runs behind it, with a
// line once the start has waited a while for the keyring.
Rectangle {
    id: page
    objectName: "splashScreen"
    color: "white"

    SplashScreenController {
        id: controller
    }

    // The keyring's unlock prompt may be up over the page meanwhile.
    Text {
        objectName: "splashKeyringWait"
        visible: controller.waitingForKeyring
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 64
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 16
        color: "#6b6b6b"
        text: Texts.splashWaitingForKeyring
    }

    Component.onCompleted: {
        controller.start()
        Qt.callLater(controller.firstFrameShown)
    }
}
