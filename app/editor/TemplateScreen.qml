pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// "/template_screen": the ten templates as cards; the chosen one is the route's result.
Rectangle {
    id: page
    objectName: "route:/template_screen"
    color: ThemeProvider.theme.colors.backgroundFloor1
    readonly property alias controller: controller

    TemplateScreenController { id: controller }
    Component.onCompleted: controller.entered()
    PageStack.onRemoved: controller.removed()

    Rectangle {
        id: bar
        objectName: "templatesBar"
        z: 1
        y: AppBannerState.pageTopPadding
        width: parent.width
        height: 56
        color: ThemeProvider.theme.colors.backgroundFloor1
        DiaryIcon {
            id: close
            objectName: "btn:close"
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            assetName: "assets/common/close_icon.svg"
            onTapped: controller.closeTapped()
        }
        Text {
            anchors.left: close.right
            anchors.leftMargin: 8
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.templates
            elide: Text.ElideRight
            font: ThemeProvider.theme.h5SemiBold.font
            color: ThemeProvider.theme.h5SemiBold.color
        }
    }

    Flickable {
        objectName: "templatesList"
        ListScrollIndicator {}
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentHeight: cards.height
        clip: true

        Column {
            id: cards
            x: 16
            width: parent.width - 32
            spacing: 16
            topPadding: 8
            bottomPadding: 16
            Repeater {
                model: controller.cards
                TemplateCard {
                    required property var modelData
                    template: modelData
                    width: cards.width
                    onPreviewRequested: type => controller.openPreview(template.name, type)
                    onAddRequested: controller.addTapped(template.name)
                }
            }
        }
    }
}
