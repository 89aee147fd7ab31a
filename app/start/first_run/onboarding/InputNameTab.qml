import QtQuick
import QtQuick.Layouts
import Diary.Core
import Diary.ScreenKit
import Diary.Start
import Plinth.Ui

// Page 1: the user's name.
ColumnLayout {
    id: tab
    required property OnboardingController controller
    objectName: "tab:name"
    spacing: 0

    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        wrapMode: Text.Wrap
        text: Texts.onboardingNameQuestion
        font: ThemeProvider.theme.h4SemiBold.font
        color: ThemeProvider.theme.colors.textPrimary
    }
    Item { Layout.preferredHeight: 32 }
    DiaryTextField {
        id: field
        objectName: "field:name"
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        hint: Texts.selectNameDialogHint
        leadingIcon: "assets/common/name_field_icon.svg"
        text: tab.controller.name
        Connections {
            target: field.input
            function onTextEdited() { tab.controller.name = field.input.text }
            // Return confirms, as the button does (which waits for a name).
            function onAccepted() { tab.controller.nameConfirmTapped() }
        }
    }
    // The name field has the keyboard whenever this page shows.
    readonly property bool current: controller.page === 0
    onCurrentChanged: if (current) Qt.callLater(() => field.input.forceActiveFocus())
    Component.onCompleted: if (current) Qt.callLater(() => field.input.forceActiveFocus())
    Item { Layout.fillHeight: true }
    OnboardingButtons {
        Layout.fillWidth: true
        confirmEnabled: tab.controller.nameConfirmEnabled
        onSkipTapped: tab.controller.nameSkipTapped()
        onConfirmTapped: tab.controller.nameConfirmTapped()
    }
}
