import QtQuick
import Diary.Backup

// The app-and-cloud row on a tinted band: negative for errors, primary otherwise.
Rectangle {
    id: header
    property bool negative: true
    readonly property color tint: negative ? BackupUi.backgroundNegative : BackupUi.primary
    objectName: "storageHeader"
    width: parent ? parent.width : 0
    height: 124
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.2)
    AppIconWithCloudStorageWidget {
        anchors.verticalCenter: parent.verticalCenter
        negative: header.negative
    }
}
