import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Plinth.Ui

// The frame of the PIN screens of the settings: the theme's header picture with the close
// icon, then the PIN entry and, slid in beside it, the recovery e-mail form.
Rectangle {
    id: page
    // A PinEntryController.
    required property PinEntryController controller
    property string emailButtonText: Texts.save
    property string emailDescription
    property bool emailSkippable: false
    property bool hasPinPage: true
    property alias inProgress: progress.inProgress

    color: ThemeProvider.theme.colors.backgroundFloor1
    PageStack.onRemoved: controller.removed()

    ScreenImageHeader {
        id: header
        iconAssetName: "assets/common/close_icon.svg"
    }

    Item {
        id: pages
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true

        Item {
            id: strip
            width: pages.width * 2
            height: pages.height
            x: page.controller.page === 1 ? -pages.width : 0
            Behavior on x {
                NumberAnimation { duration: 400; easing.type: Easing.Bezier; easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1, 1] }
            }

            PinForm {
                objectName: "pinForm"
                visible: page.hasPinPage
                width: pages.width
                height: pages.height
                title: page.controller.title
                controller: page.controller.pin
                takesKeys: visible && page.controller.page === 0
                recoveryEmailEnabled: page.controller.forgotLinkShown
                biometricEnabled: page.controller.biometricKeyShown
                onForgotPinTapped: page.controller.forgotPinTapped()
                onBiometricTapped: page.controller.biometricTapped()
            }
            PinRecoveryEmailForm {
                x: pages.width
                width: pages.width
                height: pages.height
                screenHeight: page.height
                controller: page.controller
                buttonText: page.emailButtonText
                description: page.emailDescription
                skippable: page.emailSkippable
                shown: page.controller.page === 1
            }
        }
    }

    ProgressWidget { id: progress }
}
