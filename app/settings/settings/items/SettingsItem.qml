import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// One row of a settings screen: the title with an optional description, a trailing view (the
// arrow unless given), an optional view below, and a separator. The whole padded row is one
// tap target while enabled.
Item {
    id: item
    property string title
    property string description
    // The view at the end of the row; the arrow when none is given.
    property Component trailing: arrow
    // A view under the row (an editor that unfolds), or none.
    property Component below: null
    property bool itemEnabled: true
    property bool separator: false
    property bool narrowRightEdge: false
    property bool noVerticalPadding: false
    readonly property alias pressed: touch.pressed
    // How the keyboard's focus and screen readers take the row.
    property alias keyboard: keys
    signal tapped()

    readonly property real padLeft: 16
    readonly property real padRight: narrowRightEdge ? 8 : 16
    readonly property real padVertical: noVerticalPadding ? 0
        : 8 + (description === "" ? 4 : 0) + (separator ? 1 : 0)

    width: parent ? parent.width : 0
    implicitHeight: column.implicitHeight
    height: implicitHeight
    opacity: itemEnabled ? 1 : 0.4

    Component {
        id: arrow
        DiarySvgPicture {
            width: 24
            height: 24
            assetName: "assets/settings_screen/arrow_icon.svg"
            color: AppThemeState.theme.colors.primaryVariant
        }
    }

    Column {
        id: column
        width: parent.width

        Item {
            id: row
            objectName: "settingsRow"
            width: parent.width
            implicitHeight: Math.max(texts.implicitHeight, trailingHolder.height) + 2 * item.padVertical

            Rectangle {
                anchors.fill: parent
                color: ThemeProvider.theme.colors.highlight
                visible: touch.pressed
            }
            MouseArea {
                id: touch
                anchors.fill: parent
                enabled: item.itemEnabled
                onClicked: item.tapped()
            }
            KeyboardFocus {
                id: keys
                name: item.title
                enabled: item.itemEnabled
                group: "settings"
                verticalArrows: true
                radius: 0
                onActivated: item.tapped()
            }
            Column {
                id: texts
                x: item.padLeft
                width: row.width - item.padLeft - item.padRight - 12 - trailingHolder.width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "settingsRowTitle"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.title
                    font: ThemeProvider.theme.subtitle2SemiBold.font
                    color: ThemeProvider.theme.subtitle2SemiBold.color
                }
                Text {
                    objectName: "settingsRowDescription"
                    visible: item.description !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: item.description
                    font.family: ThemeProvider.theme.baseTextStyle.font.family
                    font.pixelSize: 15
                    color: ThemeProvider.theme.colors.textSecondary
                }
            }
            // The views given come from other files, which may bind their components.
            BoundLoader {
                id: trailingHolder
                anchors.right: parent.right
                anchors.rightMargin: item.padRight
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: item.trailing
            }
        }
        BoundLoader {
            objectName: "settingsRowBelow"
            width: parent.width
            active: item.below !== null
            sourceComponent: item.below
        }
        Separator {
            visible: item.separator
        }
    }
}
