pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The mood pop-up: a speech bubble under the mood icon with the five moods. A tap answers the
// new mood (0 when the selected one is tapped again) 200 ms later; a second tap does nothing.
// The keyboard starts on the question itself, not on a mood: Tab or an arrow goes to the moods,
// and whatever else is typed goes to `keeper`, for the text once the question closes.
Item {
    id: frame
    property int mood: 0
    property QtObject keeper: null
    // Sends the choice's event.
    property bool selectionDone: false
    readonly property var area: parent && parent.parent ? parent.parent : null
    readonly property int routeId: area && area.routeId !== undefined ? area.routeId : 0
    readonly property Item initialFocus: catcher
    objectName: "dialog:moodTip"
    width: area ? area.width : 0
    height: area ? area.height : 0

    function select(value) {
        if (selectionDone)
            return
        selectionDone = true
        frame.mood = value
        closing.start()
    }
    Timer {
        id: closing
        interval: 200
        onTriggered: Navigator.closeDialog(frame.routeId, frame.mood)
    }

    KeyCatcher {
        id: catcher
        objectName: "moodTipKeys"
        anchors.fill: parent
        keeper: frame.keeper
        // To the chosen mood, else the first.
        onArrowPressed: {
            const wanted = Math.max(1, frame.mood)
            for (let i = 0; i < moods.children.length; ++i)
                if (moods.children[i].value === wanted)
                    return moods.children[i].focusKey.forceActiveFocus(Qt.TabFocusReason)
        }

        // The pointer of the bubble, under the mood icon.
        Canvas {
            id: pointer
            x: 16 + 18
            y: AppBannerState.pageTopPadding + 186
            width: 16
            height: 8
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = bubble.color
                ctx.beginPath()
                ctx.moveTo(0, height)
                ctx.lineTo(width / 2, 0)
                ctx.lineTo(width, height)
                ctx.closePath()
                ctx.fill()
            }
        }
        Rectangle {
            id: bubble
            objectName: "moodBubble"
            x: 16
            anchors.top: pointer.bottom
            width: frame.width - 32
            height: column.implicitHeight + 32
            radius: 8
            color: ThemeProvider.theme.colors.backgroundFloor2
            // Taps on the bubble stay in it.
            MouseArea { anchors.fill: parent }
            Column {
                id: column
                x: 0
                y: 16
                width: parent.width
                spacing: 16
                Text {
                    x: 24
                    text: Texts.editMoodDialogTitle
                    font.family: "Nunito"
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    color: ThemeProvider.theme.colors.textPrimary
                }
                Row {
                    id: moods
                    width: parent.width
                    bottomPadding: 4
                    Repeater {
                        model: 5
                        delegate: Item {
                            id: cell
                            required property int index
                            readonly property int value: index + 1
                            readonly property bool selected: frame.mood === value
                            readonly property Item focusKey: key
                            width: moods.width / 5
                            height: 48
                            MoodFace {
                                id: face
                                objectName: "mood:" + cell.value
                                anchors.centerIn: parent
                                mood: cell.value
                                size: touch.pressed ? 40 : 44
                                opacity: frame.mood === 0 || cell.selected ? 1 : 0.5
                                Behavior on size { NumberAnimation { duration: 90 } }
                            }
                            // The selection tick, outside the face's top right corner.
                            Rectangle {
                                visible: cell.selected
                                x: face.x + face.width - 12
                                y: face.y - 4
                                width: 20
                                height: 20
                                radius: 10
                                color: ThemeProvider.theme.colors.primary
                                DiarySvgPicture {
                                    anchors.centerIn: parent
                                    width: 19
                                    height: 19
                                    assetName: "assets/common/success_icon.svg"
                                }
                            }
                            MouseArea {
                                id: touch
                                anchors.fill: parent
                                onClicked: frame.select(cell.selected ? 0 : cell.value)
                            }
                            KeyboardFocus {
                                id: key
                                name: [Texts.moodUnhappy, Texts.moodSad, Texts.moodFine, Texts.moodGood,
                                       Texts.moodHappy][cell.index]
                                role: Accessible.RadioButton
                                checkable: true
                                checked: cell.selected
                                group: moods
                                onActivated: frame.select(cell.selected ? 0 : cell.value)
                            }
                        }
                    }
                }
            }
        }
    }
}
