pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit

// Draws the toasts of ToastHost over the whole app: centred, or near the top for those placed
// there (below `topInset`, the status bar and banner strip).
Item {
    id: overlay
    property real topInset: 0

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
            required property bool diary
            required property int placement
            readonly property bool atTop: placement === ToastHost.Top

            objectName: "toast"
            anchors.horizontalCenter: overlay.horizontalCenter
            anchors.verticalCenter: atTop ? undefined : overlay.verticalCenter
            anchors.top: atTop ? overlay.top : undefined
            anchors.topMargin: overlay.topInset + 16
            readonly property Item content: String(contentUrl) !== "" ? urlContent : ownContent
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
                id: urlContent
                Component.onCompleted: if (String(toast.contentUrl) !== "") setSource(toast.contentUrl, toast.contentProperties)
            }
            BoundLoader {
                id: ownContent
                sourceComponent: String(toast.contentUrl) !== "" ? null : toast.diary ? diaryToast : textToast
            }

            // The host's own box: white text on black at 87 %, wrapping only when wider than the app.
            Component {
                id: textToast
                Rectangle {
                    objectName: "toast:text"
                    width: label.width + 16
                    height: label.height + 8
                    radius: 10
                    color: Qt.rgba(0, 0, 0, 0.87)
                    Text {
                        id: label
                        objectName: "toastText"
                        x: 8
                        y: 4
                        width: Math.min(implicitWidth, Math.max(0, overlay.width - 16))
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        LayoutMirroring.enabled: false
                        text: toast.text
                        color: "white"
                        font.pixelSize: 15
                        font.weight: Font.Normal
                    }
                }
            }

            Component {
                id: diaryToast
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
