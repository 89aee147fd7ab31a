import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Start
import Plinth.Ui

// "/welcome": the greeting with the app's name, the start of the onboarding and the way to a
// restore.
Rectangle {
    id: page
    objectName: "route:/welcome"
    readonly property string routeName: "/welcome"
    readonly property alias controller: controller

    color: ThemeProvider.theme.colors.backgroundFloor1

    WelcomeScreenController { id: controller }
    LaunchScreenLogicWrapper { id: launchLogic }
    Component.onCompleted: {
        controller.opened()
        Qt.callLater(launchLogic.firstFrameShown)
    }

    Image {
        objectName: "welcomePicture"
        anchors.top: parent.top
        anchors.right: parent.right
        width: parent.width
        fillMode: Image.PreserveAspectFit
        horizontalAlignment: Image.AlignRight
        verticalAlignment: Image.AlignTop
        source: "qrc:/qt/qml/Diary/assets/welcome_screen/screen_header_image.svg"
        sourceSize.width: width
    }

    Item {
        id: free
        anchors.top: parent.top
        anchors.bottom: start.top
        width: parent.width
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            // 0.3 of the way from the centre to the bottom.
            y: (free.height - height) / 2 * 1.3
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: Texts.welcomeTitle
                font: ThemeProvider.theme.h4.font
                color: ThemeProvider.theme.colors.textPrimary
            }
            Text {
                objectName: "appName"
                anchors.horizontalCenter: parent.horizontalCenter
                text: Texts.appName + "!"
                font.family: ThemeProvider.theme.baseTextStyle.font.family
                font.pixelSize: 36
                color: ThemeProvider.theme.colors.textPrimary
            }
        }
    }

    AnimatedRoundedButton {
        id: start
        objectName: "btn:getStarted"
        anchors.bottom: logIn.top
        anchors.bottomMargin: 16
        x: 24
        width: parent.width - 48
        size: "large"
        type: "positive"
        text: Texts.getStarted
        onPressed: controller.getStartedTapped()
    }

    Rectangle {
        id: logIn
        objectName: "btn:logInAndRestore"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        x: 24
        width: parent.width - 48
        height: 48
        radius: 8
        color: tap.pressed ? ThemeProvider.theme.colors.highlight : "transparent"
        Text {
            anchors.centerIn: parent
            text: Texts.logInAndRestore
            font: ThemeProvider.theme.h6SemiBold.font
            color: "#686868"
        }
        TapHandler {
            id: tap
            onTapped: controller.logInTapped()
        }
        KeyboardFocus {
            name: Texts.logInAndRestore
            onActivated: controller.logInTapped()
        }
    }
}
