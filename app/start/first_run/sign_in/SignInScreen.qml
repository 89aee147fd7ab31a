import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Diary.Core
import Diary.ScreenKit
import Diary.Start
import Diary.Backup
import Plinth.Ui

// "/sign_in": one button that signs in to the cloud container and restores the newest backup.
Rectangle {
    id: page
    objectName: "route:/sign_in"
    readonly property string routeName: "/sign_in"
    readonly property alias controller: controller

    color: ThemeProvider.theme.colors.backgroundFloor1

    SignInScreenController { id: controller }
    LaunchScreenLogicWrapper { id: launchLogic }
    Component.onCompleted: {
        controller.opened()
        Qt.callLater(launchLogic.firstFrameShown)
    }
    PageStack.onRemoved: controller.removed()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        OnboardingScreenHeader {
            Layout.fillWidth: true
            imagePath: AppThemeState.theme.screenHeaderImagePath
            onBackTapped: controller.backTapped()
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 37
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            AppIconWithCloudStorageWidget {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            wrapMode: Text.Wrap
            text: Texts.logInAndRestore
            font: ThemeProvider.theme.h3.font
            color: ThemeProvider.theme.colors.textPrimary
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 10
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            wrapMode: Text.Wrap
            text: Texts.logInAndRestoreMessage
            font: ThemeProvider.theme.subtitle2.font
            color: ThemeProvider.theme.colors.textSecondary
        }
        Item { Layout.fillHeight: true; Layout.preferredHeight: 25 }
        AnimatedRoundedButton {
            objectName: "btn:logInAndRestore"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.bottomMargin: 16
            size: "large"
            type: "positive"
            text: Texts.logInAndRestore
            onPressed: controller.restoreTapped()
        }
    }
}
