import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// A sticker handle: a 24 x 24 circle that reports pan gestures only.
Rectangle {
    id: button
    property string assetName
    property bool negative: false
    signal panStarted(point position)
    signal panUpdated(point delta)
    signal panEnded()

    width: 24
    height: 24
    radius: 12
    color: negative ? AppThemeState.theme.colors.negativeBackground : AppThemeState.theme.colors.primary

    DiarySvgPicture {
        anchors.fill: parent
        anchors.margins: button.negative ? 6 : 2
        assetName: button.assetName
        color: ThemeProvider.theme.colors.backgroundFloor1
    }
    DragHandler {
        target: null
        onActiveChanged: active ? button.panStarted(centroid.position) : button.panEnded()
        onTranslationChanged: button.panUpdated(Qt.point(translation.x, translation.y))
    }
}
