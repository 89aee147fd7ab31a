import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Feed
import Plinth.Ui

// The main screen's third tab: counts, the seven-day chain, the template banner, the mood
// shares and the 30-day mood graph, all recomputed whenever NotesModel notifies.
//
// The main screen (`mainController`) opens the entry of a tapped chain day. `scrollY` is the
// tab's scroll position.
Rectangle {
    id: tab
    objectName: "insightsTab"
    // Over the diary tab, which stays underneath; the bottom bar covers the last 56.
    color: ThemeProvider.theme.colors.backgroundFloor2
    property real bottomInset: 56
    property MainScreenController mainController
    property alias scrollY: flick.contentY
    readonly property alias logic: logic

    InsightsTabState {
        id: logic
        mainController: tab.mainController
    }

    Flickable {
        id: flick
        objectName: "insightsScroll"
        ListScrollIndicator {}
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: tab.bottomInset
        clip: true

        Column {
            id: column
            width: flick.width
            topPadding: 8
            bottomPadding: 32 - 8

            // Given the column's width where placed: an inline component sees no ids of the file.
            component Block: Item {
                default property alias content: holder.data
                height: holder.childrenRect.height + 16
                Item {
                    id: holder
                    x: 16
                    y: 8
                    width: parent.width - 32
                }
            }

            Block {
                width: column.width
                InsightsCard {
                    objectName: "commonStats"
                    width: parent.width
                    Row {
                        id: stats
                        width: parent.width
                        readonly property real gap: (width - entries.width - moods.width - streak.width) / 4
                        x: gap
                        spacing: gap
                        component InfoCell: Column {
                            property int number
                            property string label
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: parent.number
                                font: ThemeProvider.theme.h4SemiBold.font
                                color: ThemeProvider.theme.h4SemiBold.color
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                horizontalAlignment: Text.AlignHCenter
                                text: parent.label
                                font: ThemeProvider.theme.subtitle2SemiBold.font
                                color: ThemeProvider.theme.subtitle2SemiBold.color
                            }
                        }
                        InfoCell { id: entries; objectName: "entriesCell"; number: logic.entriesCount; label: logic.entriesLabel }
                        InfoCell { id: moods; objectName: "moodsCell"; number: logic.moodsCount; label: logic.moodsLabel }
                        InfoCell { id: streak; objectName: "streakCell"; number: logic.currentStreak; label: Texts.streak }
                    }
                }
            }

            Block {
                width: column.width
                InsightsCard {
                    objectName: "streakCard"
                    width: parent.width
                    title: Texts.streakCardTitle
                    horizontalPadding: 0
                    bottomPadding: 0
                    Column {
                        width: parent.width
                        InsightsStreakChart {
                            width: parent.width
                            days: logic.week
                            onDayTapped: key => logic.tapStreakDay(key)
                        }
                        Item { width: 1; height: 12 }
                        Item {
                            width: parent.width
                            height: 1
                            Separator { x: 16; width: parent.width - 32 }
                        }
                        Row {
                            x: 16
                            topPadding: 8
                            bottomPadding: 8
                            spacing: 4
                            DiarySvgPicture {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 24
                                height: 24
                                assetName: "assets/main_screen/fire.svg"
                                color: AppThemeState.theme.colors.primary
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: Texts.streakCardInfo
                                font.family: ThemeProvider.theme.baseTextStyle.font.family
                                font.pixelSize: 14
                                color: ThemeProvider.theme.baseTextStyle.color
                            }
                            Text {
                                objectName: "longestChain"
                                anchors.verticalCenter: parent.verticalCenter
                                text: logic.longestChain
                                font: ThemeProvider.theme.subtitle2SemiBold.font
                                color: ThemeProvider.theme.subtitle2SemiBold.color
                            }
                        }
                    }
                }
            }

            TemplateBannerSlot {
                placement: "insights"
                width: column.width
                onTapped: logic.tapTemplateBanner()
            }

            Block {
                width: column.width
                InsightsCard {
                    objectName: "trendsCard"
                    visible: logic.trends.length > 0
                    width: parent.width
                    title: Texts.trends
                    PieChartWidget {
                        width: parent.width
                        sections: logic.trends
                    }
                }
                EmptyInsightsCard {
                    objectName: "trendsEmptyCard"
                    visible: logic.trends.length === 0
                    width: parent.width
                    title: Texts.trends
                    message: Texts.insightsEmptyCardMessage
                    onTapped: logic.tapEmptyTrends()
                }
            }

            Block {
                width: column.width
                InsightsCard {
                    objectName: "moodGraphCard"
                    visible: logic.moodPoints.length > 0
                    width: parent.width
                    title: Texts.moodGraph
                    MoodsChart {
                        width: parent.width
                        height: implicitHeight
                        points: logic.moodPoints
                        captions: logic.captions
                    }
                }
                EmptyInsightsCard {
                    objectName: "moodGraphEmptyCard"
                    visible: logic.moodPoints.length === 0
                    width: parent.width
                    title: Texts.moodGraph
                    message: Texts.insightsEmptyCardMessage
                    onTapped: logic.tapEmptyMoodGraph()
                }
            }
        }
    }

    // The pinned tab header: the title, and its shadow line once the list is scrolled.
    TabHeader {
        id: header
        objectName: "insightsHeader"
        width: parent.width
        title: Texts.insights
        scrollTarget: flick
    }
}
