import QtQuick
import Diary.Core
import Diary.Settings

// "/change_pin_recovery_email": the current PIN (or biometrics), then the new address.
PinSettingsPage {
    objectName: "route:/change_pin_recovery_email"
    controller: ChangePinRecoveryEmailController {}
    emailDescription: Texts.recoveryEmailDescription
}
