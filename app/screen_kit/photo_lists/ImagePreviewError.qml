import QtQuick
import Diary.ScreenKit

// The square shown in place of a photo whose file is missing or cannot be read.
DiarySvgPicture {
    property real size: 50
    objectName: "imagePreviewError"
    width: size
    height: size
    assetName: "assets/common/placeholder_error_icon.svg"
}
