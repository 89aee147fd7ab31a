import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Start
import Plinth.Ui

// "/pin": the theme's header picture over the PIN form; the back gesture does nothing here.
Rectangle {
    id: page
    objectName: "route:/pin"
    readonly property string routeName: "/pin"

    property var nextRouteSettings
    readonly property alias controller: controller

    color: ThemeProvider.theme.colors.backgroundFloor2

    PinScreenController {
        id: controller
        nextRouteSettings: page.nextRouteSettings
    }

    LaunchScreenLogicWrapper {
        id: launchLogic
    }

    Component.onCompleted: {
        controller.opened()
        Qt.callLater(launchLogic.firstFrameShown)
    }

    ScreenImageHeader {
        id: header
        width: parent.width
    }

    // Why a PIN is asked for that the settings say is not set.
    Text {
        id: keyringNote
        objectName: "pinFoundWithoutMarkNote"
        visible: controller.pinFoundWithoutMark
        anchors.top: header.bottom
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 48
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        font.pixelSize: 14
        color: ThemeProvider.theme.colors.textPrimary
        text: Texts.pinFoundWithoutMark
    }

    PinForm {
        objectName: "pinForm"
        anchors.top: keyringNote.visible ? keyringNote.bottom : header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        title: Texts.enterPin
        controller: controller.pinController
        recoveryEmailEnabled: controller.recoveryEmailEnabled
        biometricEnabled: controller.useBiometricLogin
        onForgotPinTapped: controller.forgotTapped()
        onBiometricTapped: controller.biometricTapped()
    }
}
