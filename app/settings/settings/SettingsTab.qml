pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Plinth.Ui

// The fourth tab of the main screen: the settings rows in sections, under the tab's header.
Item {
    id: tab
    objectName: "settingsTab"
    // The tab's scrolling list, for the main screen.
    readonly property alias flickable: list
    // Room kept under the last row for the main screen's bottom bar and its add button.
    property real bottomClearance: 84

    SettingsTabController { id: controller }

    Rectangle {
        anchors.fill: parent
        color: ThemeProvider.theme.colors.backgroundFloor1
    }

    Rectangle {
        id: header
        objectName: "settingsTabHeader"
        z: 1
        y: AppBannerState.pageTopPadding
        width: parent.width
        height: 52
        color: ThemeProvider.theme.colors.backgroundFloor2
        Text {
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.settings
            font: ThemeProvider.theme.h5SemiBold.font
            color: ThemeProvider.theme.h5SemiBold.color
        }
        // The bar's shadow while the list is scrolled under it.
        Rectangle {
            anchors.top: parent.bottom
            width: parent.width
            height: 1
            visible: list.contentY >= 1
            color: ThemeProvider.theme.colors.shadow
        }
    }

    Flickable {
        id: list
        objectName: "settingsList"
        ListScrollIndicator {}
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: rows.height
        bottomMargin: tab.bottomClearance
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true

        Column {
            id: rows
            width: list.width

            SettingsSectionHeader { title: Texts.personal; first: true }
            SettingsTabItem {
                objectName: "row:name"
                title: Texts.yourName
                iconAsset: "assets/settings_screen/person_icon.svg"
                onTapped: controller.nameTapped()
            }
            Separator {}
            SettingsTabItem {
                objectName: "row:password"
                title: Texts.password
                iconAsset: "assets/settings_screen/secure_access_icon.svg"
                onTapped: controller.secureAccessTapped()
            }
            Separator {}
            SettingsTabItem {
                objectName: "row:themes"
                title: Texts.themes
                iconAsset: "assets/settings_screen/themes_icon.svg"
                onTapped: controller.themesTapped()
            }
            Separator {}
            SettingsTabItem {
                objectName: "row:logging"
                title: Texts.logging
                iconAsset: "assets/settings_screen/logging_icon.svg"
                onTapped: controller.loggingTapped()
            }

            SettingsSectionHeader { title: Texts.myData }
            SettingsTabItem {
                objectName: "row:backup"
                title: Texts.backupAndRestoreData
                iconAsset: "assets/settings_screen/cloud_icon.svg"
                onTapped: controller.backupTapped()
            }
            Separator {}
            SettingsTabItem {
                objectName: "row:deleteData"
                title: Texts.deleteAppData
                iconAsset: "assets/settings_screen/delete_icon.svg"
                onTapped: controller.deleteDataTapped()
            }

            SettingsSectionHeader { title: Texts.reminders }
            SettingsTabItem {
                objectName: "row:dailyReminder"
                title: Texts.dailyLoggingReminder
                iconAsset: "assets/settings_screen/notification_icon.svg"
                onTapped: controller.dailyReminderTapped()
            }

            SettingsSectionHeader { title: Texts.other }
            SettingsTabItem {
                objectName: "row:share"
                title: Texts.shareWithFriends
                iconAsset: "assets/settings_screen/share_icon.svg"
                onTapped: controller.shareTapped()
            }
            Separator {}
            SettingsTabItem {
                objectName: "row:feedback"
                title: Texts.feedbackTitle
                iconAsset: "assets/settings_screen/feedback_icon.svg"
                onTapped: controller.feedbackTapped()
            }
            // The privacy row takes no space until the host says to show it.
            Column {
                objectName: "privacyItem"
                width: parent.width
                SettingsPrivacyItemState { id: privacy }
                visible: privacy.shown
                height: privacy.shown ? implicitHeight : 0
                Separator {}
                SettingsTabItem {
                    objectName: "row:privacy"
                    title: Texts.privacy
                    iconAsset: "assets/settings_screen/privacy_icon.svg"
                    onTapped: controller.privacyTapped()
                }
            }
            Separator {}
            SettingsTabItem {
                objectName: "row:rate"
                title: Texts.rateApp
                iconAsset: "assets/settings_screen/rate_icon.svg"
                onTapped: controller.rateTapped()
            }

            BoundLoader {
                objectName: "debugSection"
                width: parent.width
                active: controller.showsDebugSection
                sourceComponent: Column {
                    width: rows.width
                    SettingsSectionHeader { title: controller.debugSectionTitle }
                    SettingsItem {
                        objectName: "row:debug"
                        title: "Debug screen"
                        onTapped: controller.debugTapped()
                    }
                }
            }
            Item { width: 1; height: 24 }
        }
    }
}
