import QtQuick
import Diary.Backup

// The warning picture on the negative colour at 20 %.
Rectangle {
    objectName: "warningHeader"
    width: parent ? parent.width : 0
    height: 124
    color: Qt.rgba(BackupUi.backgroundNegative.r, BackupUi.backgroundNegative.g, BackupUi.backgroundNegative.b, 0.2)
    Image {
        anchors.centerIn: parent
        width: 52; height: 52
        sourceSize: Qt.size(52, 52)
        source: "qrc:/backup/assets/backup_screen/warning_icon.svg"
    }
}
