import QtQuick
import Diary.ScreenKit

// A mood's picture (1 to 5).
Item {
    id: face
    property int mood: 1
    property real size: 44
    width: size
    height: size

    DiarySvgPicture {
        id: picture
        anchors.fill: parent
        assetName: "assets/moods/mood_" + face.mood + ".svg"
    }
}
