import QtQuick
import QtQuick.Layouts
import Diary.Core
import Diary.ScreenKit
import Diary.Start
import Plinth.Ui

// Page 4: an optional PIN, typed twice, with a recovery e-mail address. A short window (a
// scaled or small screen) scrolls the page rather than squeeze the keypad.
Flickable {
    id: tab
    required property OnboardingController controller
    readonly property OnboardingPinController entry: controller.pinEntry
    objectName: "tab:pin"
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight)
    interactive: contentHeight > height
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    // The digits and Backspace typed on the page go to the PIN wherever the focus is on it (the
    // e-mail link, a button); when the focus has gone nowhere (a dialog closed), the keypad takes it.
    Keys.onPressed: (event) => {
        if (!tab.controller.pinPageShown || (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)))
            return
        if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9) {
            tab.entry.pin.addSymbol(String(event.key - Qt.Key_0))
            event.accepted = true
        } else if (event.key === Qt.Key_Backspace) {
            tab.entry.pin.deleteSymbol()
            event.accepted = true
        }
    }
    function reclaimKeys() {
        const window = tab.Window.window
        if (window && tab.controller.pinPageShown && pinForm.enabled
                && (!window.activeFocusItem || window.activeFocusItem === window.contentItem))
            pinForm.takeKeys()
    }
    Connections {
        target: tab.Window.window
        function onActiveFocusItemChanged() { Qt.callLater(tab.reclaimKeys) }
    }

    ColumnLayout {
        id: column
        width: tab.width
        height: tab.contentHeight
        spacing: 0

        OnboardingPageTitle {
            Layout.fillWidth: true
            title: tab.controller.smallScreen ? "" : Texts.password
            description: Texts.onboardingPasswordDescription
        }
        Text {
            id: link
            objectName: "btn:recoveryEmail"
            Layout.topMargin: 4
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.fillWidth: true
            elide: Text.ElideRight
            text: tab.controller.recoveryEmail !== "" ? tab.controller.recoveryEmail : Texts.setRecoveryEmail
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 16
            font.underline: true
            color: AppThemeState.theme.colors.primary
            TapHandler { onTapped: tab.controller.emailLinkTapped() }
            KeyboardFocus {
                name: link.text
                onActivated: tab.controller.emailLinkTapped()
            }
        }
        PinForm {
            id: pinForm
            objectName: "pinForm"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Keys no smaller than a finger or a click needs.
            Layout.minimumHeight: 300
            title: tab.entry.title
            controller: tab.entry.pin
            takesKeys: tab.controller.pinPageShown
            onEnabledChanged: Qt.callLater(tab.reclaimKeys)
        }
        OnboardingButtons {
            Layout.fillWidth: true
            confirmEnabled: tab.entry.confirmed
            onSkipTapped: tab.controller.pinSkipTapped()
            onConfirmTapped: tab.controller.pinConfirmTapped()
        }
    }
}
