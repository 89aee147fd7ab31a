import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Settings
import Plinth.Ui

// The recovery e-mail form: title and description when there is room, the address field
// (blanks never stay in it), and the buttons at the bottom; the main one only while the
// address is valid.
Rectangle {
    id: form
    // A PinEntryController: its email, emailValid and the two taps.
    required property PinEntryController controller
    property string buttonText
    property string description
    property bool skippable: false
    // Whether the form is the page in view (it waits beside the PIN entry until then).
    property bool shown: true
    // The window's height, for the top gap.
    property real screenHeight: height

    objectName: "pinRecoveryEmailForm"
    color: ThemeProvider.theme.colors.backgroundFloor1

    readonly property real topGap: Math.min(50, screenHeight / 16)
    readonly property bool roomForTexts: height > topGap + title.implicitHeight + 8 + descriptionText.implicitHeight
                                                  + 46 + 20 + 48 + 32

    TitleText {
        id: title
        objectName: "emailFormTitle"
        visible: form.roomForTexts
        x: 24
        y: form.topGap
        width: form.width - 48
        horizontalAlignment: Text.AlignHCenter
        text: Texts.typeRecoveryEmail
    }
    DescriptionText {
        id: descriptionText
        objectName: "emailFormDescription"
        visible: form.roomForTexts && form.description !== ""
        x: 24
        y: title.y + title.height + 8
        width: form.width - 48
        horizontalAlignment: Text.AlignHCenter
        text: form.description
    }
    DiaryTextField {
        id: field
        objectName: "field:email"
        x: 24
        width: form.width - 48
        y: (form.roomForTexts ? (form.description !== "" ? descriptionText.y + descriptionText.height : title.y + title.height) : 0)
           + (form.height < 400 ? 5 : 20)
        hint: Texts.recoveryEmail
        leadingIcon: "assets/common/envelope.svg"
        keyboardType: "email"
        text: form.controller.email
        onTextChanged: form.controller.email = text
        // Return saves, as the main button does (which waits for a valid address).
        Connections {
            target: field.input
            function onAccepted() { form.controller.emailSaveTapped() }
        }
    }
    // The address field has the keyboard whenever the form shows.
    onShownChanged: if (shown) Qt.callLater(() => field.input.forceActiveFocus())
    Component.onCompleted: if (shown) Qt.callLater(() => field.input.forceActiveFocus())
    Row {
        id: buttons
        x: 16
        width: form.width - 32
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        spacing: 8
        readonly property real half: form.skippable ? (width - 8) / 2 : width

        AnimatedRoundedButton {
            objectName: "btn:skip"
            visible: form.skippable
            width: buttons.half
            size: "small"
            type: "neutral"
            text: Texts.skip
            onPressed: form.controller.emailSkipTapped()
        }
        AnimatedRoundedButton {
            objectName: "btn:emailSave"
            width: buttons.half
            size: "small"
            type: "positive"
            backgroundColor: AppThemeState.theme.colors.primary
            isEnabled: form.controller.emailValid
            text: form.buttonText
            onPressed: form.controller.emailSaveTapped()
        }
    }
}
