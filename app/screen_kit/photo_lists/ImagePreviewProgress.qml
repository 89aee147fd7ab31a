import QtQuick
import Diary.ScreenKit

// The square shown while a photo of a restored backup is still downloading.
DiarySvgPicture {
    property real size: 50
    objectName: "imagePreviewProgress"
    width: size
    height: size
    assetName: "assets/common/placeholder_progress_icon.svg"
}
