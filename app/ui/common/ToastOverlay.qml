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
                NumberAnimation { property: "opacity"; duration: ToastHost.fadeMs; easing.type: Easing.InQuad }
            }

            Loader {
                id: content
                sourceComponent: toast.contentUrl.toString() === "" ? textToast : undefined
                Component.onCompleted: if (toast.contentUrl.toString() !== "") setSource(toast.contentUrl, toast.contentProperties)
            }

            Component {
                id: textToast
                Rectangle {
                    width: label.implicitWidth + 16
                    height: label.implicitHeight + 8
                    radius: 10
                    color: Qt.rgba(0, 0, 0, 0.87)
                    Text {
                        id: label
                        objectName: "toastText"
                        anchors.centerIn: parent
                        width: Math.min(implicitWidth, overlay.width - 48)
                        text: toast.text
                        color: "white"
                        font.pixelSize: 15
                        font.weight: Font.Normal
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        LayoutMirroring.enabled: false
                    }
                }
            }
        }
    }
}
