import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Settings

// "/remove_pin": the current PIN (or biometrics) removes the lock.
PinSettingsPage {
    objectName: "route:/remove_pin"
    controller: RemovePinController {}
}
