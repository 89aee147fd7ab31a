import QtQuick
import Diary.Core
import Diary.Settings

// "/recover_pin": the recovery e-mail typed again; the server mails the PIN there.
PinSettingsPage {
    id: screen
    objectName: "route:/recover_pin"
    controller: RecoverPinController { id: recovery }
    hasPinPage: false
    emailButtonText: Texts.recover
    inProgress: recovery.inProgress
}
