import QtQuick
import Diary.Core
import Diary.Settings

// "/configure_pin": a new PIN typed twice, then the optional recovery e-mail.
PinSettingsPage {
    objectName: "route:/configure_pin"
    controller: ConfigurePinController {}
    emailDescription: Texts.onboardingPasswordDescription
    emailSkippable: true
}
