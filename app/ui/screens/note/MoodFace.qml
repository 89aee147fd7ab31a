import QtQuick
import Diary
import Plinth.Ui

// A mood's picture (1 to 5); a coloured face of the mood's colour until the picture exists.
Item {
    id: face
    property int mood: 1
    property real size: 44
    property bool pictureAvailable: false
    width: size
    height: size
    readonly property var moodColors: [ThemeProvider.theme.colors.textTertiary, "#E57373", "#90A4AE",
                                       "#FFD54F", "#AED581", "#81C784"]

    DiarySvgPicture {
        id: picture
        anchors.fill: parent
        visible: face.pictureAvailable
        assetName: visible ? "assets/moods/mood_" + face.mood + ".svg" : ""
    }
    Rectangle {
        visible: !face.pictureAvailable
        anchors.fill: parent
        radius: width / 2
        color: face.moodColors[Math.max(0, Math.min(5, face.mood))]
        Text {
            anchors.centerIn: parent
            text: ["", "☹", "🙁", "😐", "🙂", "😄"][Math.max(0, Math.min(5, face.mood))]
            font.pixelSize: face.size * 0.55
        }
    }
}
