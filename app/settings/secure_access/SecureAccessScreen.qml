import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Plinth.Ui

// "/secure_access": the PIN switch, biometric unlock where the device has it, and while a PIN
// is set the entries to change it and to set the recovery e-mail.
Rectangle {
    id: page
    objectName: "route:/secure_access"
    color: ThemeProvider.theme.colors.backgroundFloor1
    readonly property alias controller: controller

    SecureAccessScreenController { id: controller }

    ScreenHeader {
        id: header
        z: 1
        y: AppBannerState.pageTopPadding
        title: Texts.password
    }

    ScreenList {
        anchors.top: header.bottom
        Item { width: 1; height: 16 }
        SwitchSettingsItem {
            objectName: "row:pin"
            title: Texts.pin
            description: Texts.pinDescription
            value: controller.hasPin
            separator: true
            onChanged: v => controller.pinSwitchChanged(v)
        }
        SwitchSettingsItem {
            objectName: "row:biometric"
            visible: controller.deviceSupportsBiometrics
            height: visible ? implicitHeight : 0
            title: Texts.useBiometric
            value: controller.biometricLoginEnabled
            separator: controller.hasPin
            onChanged: v => controller.biometricSwitchChanged(v)
        }
        SettingsItem {
            objectName: "row:changePin"
            visible: controller.hasPin
            height: visible ? implicitHeight : 0
            title: Texts.changePin
            separator: true
            onTapped: controller.changePinTapped()
        }
        SettingsItem {
            objectName: "row:recoveryEmail"
            visible: controller.hasPin
            height: visible ? implicitHeight : 0
            title: Texts.setRecoveryEmail
            description: Texts.recoveryEmailDescription
            onTapped: controller.recoveryEmailTapped()
        }
    }
}
