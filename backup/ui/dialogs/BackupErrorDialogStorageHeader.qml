import QtQuick
import Diary.Backup

// The app-and-cloud row on a band rounded at the top like the card: the negative colour at
// 20 % for errors, the primary colour at 20 % otherwise.
Item {
    id: header
    property bool negative: true
    readonly property color tint: negative ? BackupUi.backgroundNegative : BackupUi.primary
    objectName: "storageHeader"
    width: parent ? parent.width : 0
    height: 124
    clip: true
    Rectangle {
        width: parent.width
        height: parent.height + 16
        radius: 16
        color: Qt.rgba(header.tint.r, header.tint.g, header.tint.b, 0.2)
    }
    AppIconWithCloudStorageWidget {
        anchors.verticalCenter: parent.verticalCenter
        negative: header.negative
    }
}
