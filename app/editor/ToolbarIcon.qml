import QtQuick
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// One toolbar button with its own state holder: the "new" dot until the first tap.
Item {
    id: icon
    property string option
    property string pictureName
    property bool dark: false
    // What the icon does, for the keyboard's focus and screen readers.
    property string accessibleName
    signal tapped()
    objectName: "btn:toolbar:" + option
    width: 40
    height: 40

    ToolbarIconPageState {
        id: holder
        onCubitChanged: if (holder.cubit) holder.cubit.initWith(icon.option)
    }
    readonly property ToolbarIconCubit badge: holder.cubit

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: ThemeProvider.theme.colors.textPrimary
        opacity: touch.pressed ? 0.08 : 0
    }
    Image {
        id: picture
        x: 8
        y: 8
        width: 24
        height: 24
        sourceSize: Qt.size(48, 48)
        source: "qrc:/qt/qml/Diary/assets/note_screen/" + icon.pictureName + (icon.dark ? "_dark.svg" : "_light.svg")
    }
    Rectangle {
        objectName: "promotionDot"
        visible: icon.badge ? icon.badge.showBadge : false
        anchors.right: parent.right
        anchors.rightMargin: 4
        y: 0
        width: 6
        height: 6
        radius: 3
        color: AppThemeState.theme.colors.primaryVariant
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        onClicked: icon.press()
    }
    function press() {
        if (icon.badge)
            icon.badge.hideBadgeIconIfNeeded()
        icon.tapped()
    }
    KeyboardFocus {
        name: icon.accessibleName
        group: icon.parent
        onActivated: icon.press()
    }
}
