import QtQuick
import Plinth.Ui
import Plinth.CrossPromotion

// A card that sends the user to another app of the maker. While there is nothing to promote
// (and after the user closed the card) `child` stands in its place, without the padding.
//
// Properties in: currentApp, appsToPromote (app names in order of preference), launchNumber,
// placement, child (a Component, may be null), leftPadding/topPadding/rightPadding/bottomPadding.
Item {
    id: banner
    property string currentApp
    property var appsToPromote: []
    property int launchNumber: 0
    property string placement
    property Component child: null
    property real leftPadding: 0
    property real topPadding: 0
    property real rightPadding: 0
    property real bottomPadding: 0
    readonly property alias logic: logic
    readonly property bool promoting: logic.appShown !== ""
    readonly property string assetRoot: "qrc:/qt/qml/Plinth/CrossPromotion/"

    implicitHeight: promoting ? topPadding + card.height + bottomPadding
                              : (childView.item ? childView.height : 0)
    height: implicitHeight

    CrossPromotionBannerState {
        id: logic
        currentApp: banner.currentApp
        appsToPromote: banner.appsToPromote
        launchNumber: banner.launchNumber
        placement: banner.placement
    }
    Component.onCompleted: logic.start()

    Loader {
        id: childView
        width: parent.width
        active: !banner.promoting
        sourceComponent: banner.child
    }

    Rectangle {
        id: card
        readonly property var look: logic.resources(logic.appShown, ThemeProvider.theme)
        readonly property bool dark: ThemeProvider.theme.isDark
        objectName: "crossPromotionCard"
        visible: banner.promoting
        x: banner.leftPadding
        y: banner.topPadding
        width: banner.width - banner.leftPadding - banner.rightPadding
        height: content.height
        radius: 8
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: card.look.backgroundStart }
            GradientStop { position: 1; color: card.look.backgroundEnd }
        }

        Image {
            objectName: "crossPromotionForeground"
            visible: card.look.foreground !== ""
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            width: 132
            height: 46
            sourceSize: Qt.size(width * 3, height * 3)
            source: card.look.foreground === "" ? "" : banner.assetRoot + card.look.foreground
        }

        MouseArea {
            objectName: "crossPromotionContent"
            anchors.fill: content
            onClicked: logic.contentTapped()
        }
        Row {
            id: content
            leftPadding: 16
            topPadding: 18
            rightPadding: 32
            bottomPadding: 18
            spacing: 12
            width: parent.width
            Image {
                objectName: "crossPromotionIcon"
                width: 56
                height: 56
                opacity: card.dark ? 0.8 : 1
                sourceSize: Qt.size(168, 168)
                source: card.look.icon === "" ? "" : banner.assetRoot + card.look.icon
            }
            Column {
                width: content.width - content.leftPadding - content.rightPadding - 56 - content.spacing
                anchors.verticalCenter: parent.verticalCenter
                spacing: 2
                Text {
                    objectName: "crossPromotionDescription"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: card.look.description
                    font.family: ThemeProvider.theme.baseTextStyle.font.family
                    font.pixelSize: 14
                    color: ThemeProvider.theme.baseTextStyle.color
                }
                Row {
                    spacing: 0
                    Text {
                        objectName: "crossPromotionAction"
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.look.action
                        font.family: ThemeProvider.theme.baseTextStyle.font.family
                        font.pixelSize: 14
                        font.bold: true
                        color: card.look.actionColor
                    }
                    CrossPromotionIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18
                        asset: "assets/icons/arrow_forward.svg"
                        color: card.look.actionColor
                    }
                }
            }
        }

        Item {
            objectName: "btn:crossPromotionClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 2
            anchors.rightMargin: 2
            width: 30
            height: 30
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: ThemeProvider.theme.colors.highlight
                opacity: closeTouch.pressed ? 1 : 0
            }
            CrossPromotionIcon {
                x: 6
                y: 6
                width: 18
                height: 18
                asset: "assets/icons/close_icon.svg"
                color: ThemeProvider.theme.colors.textTertiary
            }
            MouseArea {
                id: closeTouch
                anchors.fill: parent
                onClicked: logic.closeTapped()
            }
        }
    }
}
