import QtQuick
import Diary
import Plinth.Ui

// Draws the toasts of ToastHost, centred over the whole app.
Item {
    id: overlay

    Repeater {
        model: ToastHost
        delegate: Item {
            id: toast
            required property int toastId
            required property string text
            required property url contentUrl
            required property var contentProperties
            required property bool dismissing
            required property bool failure
            required property var textStyle

            objectName: "toast"
            anchors.centerIn: overlay
            width: content.width
            height: content.height
            opacity: 0
            state: dismissing ? "out" : "in"
            states: [
                State { name: "in"; PropertyChanges { target: toast; opacity: 1 } },
                State { name: "out"; PropertyChanges { target: toast; opacity: 0 } }
            ]
            transitions: Transition {
                NumberAnimation { property: "opacity"; duration: ToastHost.fadeMs; easing.type: Easing.InCubic }
            }

            Loader {
                id: content
                sourceComponent: toast.contentUrl.toString() === "" ? textToast : undefined
                Component.onCompleted: if (toast.contentUrl.toString() !== "") setSource(toast.contentUrl, toast.contentProperties)
            }

            Component {
                id: textToast
                DiaryToast {
                    message: toast.text
                    failure: toast.failure
                    textStyle: toast.textStyle
                    availableWidth: overlay.width
                }
            }
        }
    }
}
