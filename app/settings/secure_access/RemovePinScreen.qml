import QtQuick
import Diary.Settings

// "/remove_pin": the current PIN (or biometrics) removes the lock.
PinSettingsPage {
    objectName: "route:/remove_pin"
    controller: RemovePinController {}
}
