import QtQuick
import Diary.Settings

// "/change_pin": the current PIN (or biometrics), then the new PIN typed twice.
PinSettingsPage {
    objectName: "route:/change_pin"
    controller: ChangePinController {}
}
