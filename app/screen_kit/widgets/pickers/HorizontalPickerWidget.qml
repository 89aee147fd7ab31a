import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A whole number between limits with a left and a right arrow; no wrap-around.
Item {
    id: view
    property IntObservable value
    property int minimum: 0
    property int maximum: 0

    objectName: "horizontalPicker"
    width: parent ? parent.width : 0
    implicitHeight: row.implicitHeight

    HorizontalPickerState {
        id: logic
        value: view.value
        minimum: view.minimum
        maximum: view.maximum
    }

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        ArrowButton {
            objectName: "picker:value:left"
            anchors.verticalCenter: parent.verticalCenter
            assetName: "assets/common/picker_left_arrow.svg"
            pictureSize: 44
            tabStop: false
            onStep: logic.decrement()
        }
        Text {
            objectName: "picker:value:label"
            anchors.verticalCenter: parent.verticalCenter
            width: 78
            horizontalAlignment: Text.AlignHCenter
            text: view.value ? view.value.value : ""
            font.family: "Nunito"
            font.pixelSize: 24
            color: ThemeProvider.theme.colors.textPrimary
            // The keyboard's stop, a spin box: the arrow keys step it.
            KeyboardFocus {
                name: parent.text
                role: Accessible.SpinBox
                Keys.onLeftPressed: logic.decrement()
                Keys.onDownPressed: logic.decrement()
                Keys.onRightPressed: logic.increment()
                Keys.onUpPressed: logic.increment()
            }
        }
        ArrowButton {
            objectName: "picker:value:right"
            anchors.verticalCenter: parent.verticalCenter
            assetName: "assets/common/picker_right_arrow.svg"
            pictureSize: 44
            tabStop: false
            onStep: logic.increment()
        }
    }
}
