import QtQuick
import Diary.Backup

// The app, the link between them and the cloud: flexible gaps weighted 7, 5, 4 and 7.
Item {
    id: row
    property bool negative: false
    width: parent ? parent.width : 0
    height: 76
    readonly property real free: width - 76 - 40 - 76

    Image {
        objectName: "appIcon"
        x: row.free * 7 / 23
        width: 76; height: 76
        sourceSize: Qt.size(76, 76)
        source: row.negative ? "qrc:/backup/assets/backup_screen/app_icon_negative_pink.svg"
                             : "qrc:/backup/assets/backup_screen/app_icon_pink.svg"
    }
    Image {
        objectName: "stopIcon"
        visible: row.negative
        x: row.free * 12 / 23 + 76
        y: 18
        width: 40; height: 40
        sourceSize: Qt.size(40, 40)
        source: "qrc:/backup/assets/backup_screen/stop_icon.svg"
    }
    SyncIcon {
        objectName: "syncIcon"
        visible: !row.negative
        x: row.free * 12 / 23 + 76
        y: 18
        width: 40; height: 40
        color: BackupUi.primary
    }
    Image {
        objectName: "cloudIcon"
        x: row.free * 16 / 23 + 116
        width: 76; height: 76
        sourceSize: Qt.size(76, 76)
        source: "qrc:/backup/assets/backup_screen/icloud_icon.svg"
    }
}
