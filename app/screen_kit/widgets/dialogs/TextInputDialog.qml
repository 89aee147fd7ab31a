import QtQuick
import Diary.ScreenKit

// One text field with Cancel and Save. Save is enabled while the validator accepts the text
// (always without one) and closes with the text exactly as typed.
DiaryCustomDialog {
    id: frame
    property string title
    property string description
    property string hint
    property string initialText
    property string keyboardType: "text"
    property var validator
    property real gap: 36
    property string leadingIcon

    dialogName: "textInput"
    curve: "expo"

    TextInputDialogState {
        id: logic
        text: field.text
        validator: frame.validator === undefined ? null : frame.validator
    }

    Column {
        width: parent.width
        TitleText {
            objectName: "dialogTitle"
            width: parent.width
            text: frame.title
        }
        Item { width: 1; height: 8 }
        DescriptionText {
            objectName: "dialogDescription"
            visible: frame.description !== ""
            width: parent.width
            text: frame.description
        }
        Item { width: 1; height: 4; visible: frame.description !== "" }
        Item { width: 1; height: 16 }
        DiaryTextField {
            id: field
            objectName: "field:text"
            width: parent.width
            hint: frame.hint
            leadingIcon: frame.leadingIcon
            keyboardType: frame.keyboardType
            text: frame.initialText
            // Return saves, as Save does, once the text is accepted.
            Connections {
                target: field.input
                function onAccepted() {
                    if (logic.valid)
                        frame.close(field.text)
                }
            }
        }
        Item { width: 1; height: frame.gap }
        DialogButtonRow {
            positiveEnabled: logic.valid
            onNegative: frame.cancel()
            onPositive: frame.close(field.text)
        }
    }

    Component.onCompleted: Qt.callLater(() => field.input.forceActiveFocus())
}
