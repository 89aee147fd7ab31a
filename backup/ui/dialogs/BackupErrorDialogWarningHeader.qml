import QtQuick
import Diary.Backup

// The warning picture on the negative colour at 20 %, rounded at the top like the card.
Item {
    objectName: "warningHeader"
    width: parent ? parent.width : 0
    height: 124
    clip: true
    Rectangle {
        width: parent.width
        height: parent.height + 16
        radius: 16
        color: Qt.rgba(BackupUi.backgroundNegative.r, BackupUi.backgroundNegative.g, BackupUi.backgroundNegative.b, 0.2)
    }
    Image {
        anchors.centerIn: parent
        width: 52; height: 52
        sourceSize: Qt.size(52, 52)
        source: "qrc:/backup/assets/backup_screen/warning_icon.svg"
    }
}
