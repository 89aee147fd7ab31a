import QtQuick
import Diary.Backup

// A text in one of the kit's styles ("h5SemiBold", "subtitle1", "body1", "subtitle2SemiBold").
Text {
    property string styleName: "subtitle1"
    readonly property var textStyle: BackupUi.textStyle(styleName)
    wrapMode: Text.Wrap
    font.family: textStyle.fontFamily
    font.pixelSize: textStyle.fontSize
    font.weight: textStyle.fontWeight
    color: textStyle.color
}
