import QtQuick
import Diary.Backup

// Two equal buttons 8 apart: a neutral one and a positive one.
Row {
    id: row
    property string neutralText
    property string neutralName
    property string positiveText
    property string positiveName
    signal neutralTapped()
    signal positiveTapped()

    width: parent ? parent.width : 0
    spacing: 8
    BackupButton {
        objectName: "btn:" + row.neutralName
        width: (row.width - 8) / 2
        text: row.neutralText
        onTapped: row.neutralTapped()
    }
    BackupButton {
        objectName: "btn:" + row.positiveName
        width: (row.width - 8) / 2
        positive: true
        text: row.positiveText
        onTapped: row.positiveTapped()
    }
}
