pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// The mood graph of the last 30 days: the mood faces level with the value lines 5 to 1, and
// the plot with its four date captions underneath.
Item {
    id: chart
    // In chart units (x 1 to 30, y 0 to 5).
    property var points: []
    // x, text.
    property var captions: []

    implicitHeight: width / 2.0136054421768708

    readonly property real plotTop: 10
    readonly property real plotHeight: Math.max(0, height - plotTop - plot.bottomReserved)

    Item {
        id: faces
        width: 18
        height: parent.height
        Repeater {
            model: 5
            DiarySvgPicture {
                required property int index
                readonly property int mood: 5 - index
                y: chart.plotTop + chart.plotHeight * (1 - mood / 5) - height / 2
                width: 18
                height: 18
                assetName: "assets/moods/mood_" + mood + ".svg"
            }
        }
    }

    MoodsLineChart {
        id: plot
        objectName: "moodsLineChart"
        x: faces.width + 8 - overflow
        y: chart.plotTop - overflow
        width: chart.width - (faces.width + 8) + 2 * overflow
        height: chart.height - chart.plotTop + overflow
        points: chart.points
        lineColor: AppThemeState.theme.colors.primaryVariant
        dividerColor: ThemeProvider.theme.colors.stroke
        dotRingColor: ThemeProvider.theme.colors.backgroundFloor2
    }

    Repeater {
        model: chart.captions
        Text {
            required property var modelData
            objectName: "caption:" + modelData.x
            // Placed again whenever the plot's width changes (a compiled binding drops a bare read).
            x: plot.width >= 0 ? plot.x + plot.xPixel(modelData.x) - width / 2 : 0
            y: chart.plotTop + chart.plotHeight + 4
            text: modelData.text
            font.family: ThemeProvider.theme.baseTextStyle.font.family
            font.pixelSize: 12
            color: ThemeProvider.theme.colors.textSecondary
        }
    }
}
