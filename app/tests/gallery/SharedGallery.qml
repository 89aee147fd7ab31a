import QtQuick
import Diary.ScreenKit
import Plinth.Ui

// Every shared element on two pages, for the gallery pictures.
Rectangle {
    id: gallery
    property int page: 0
    width: 390
    height: 844
    color: ThemeProvider.theme.colors.backgroundFloor2

    DateTimeObservable { id: date; value: new Date(2024, 8, 1, 12, 0) }
    DateTimeObservable { id: time; value: new Date(2024, 8, 1, 21, 5) }
    IntObservable { id: period; value: 7 }

    Column {
        visible: gallery.page === 0
        width: parent.width
        spacing: 10
        ScreenHeader { title: "Daily reminder" }
        ScreenHeader { objectName: "longHeader"; title: "A title far too long for the header of a screen" }
        DiaryAppBar {
            actionsKey: "read"
            middle: Text { text: "Sunday, 1 September"; font.family: "Nunito"; font.pixelSize: 16; color: ThemeProvider.theme.colors.textPrimary; anchors.verticalCenter: parent.verticalCenter }
            actions: Component {
                Row {
                    DiaryIcon { assetName: "assets/common/back_icon.svg" }
                    DiaryMenuButton {
                        objectName: "galleryMenu"
                        itemBuilder: Component {
                            Column {
                                DiaryMenuOption { assetName: "assets/common/close_icon.svg"; title: "Edit"; optionWidth: 180 }
                                DiaryMenuOption { assetName: "assets/common/close_icon.svg"; title: "Delete"; color: ThemeProvider.theme.colors.textNegative; optionWidth: 180 }
                            }
                        }
                    }
                }
            }
        }
        Row {
            x: 16
            spacing: 8
            DiaryIcon { assetName: "assets/common/close_icon.svg" }
            DiaryIcon { assetName: "assets/common/more_icon.svg"; tint: AppThemeState.theme.colors.primary }
            DiaryIcon { objectName: "webpIcon"; assetName: AppThemeState.theme.previewImagePath; tint: "red" }
            RoundActionButton { assetName: "assets/common/close_icon.svg"; negative: true; anchors.verticalCenter: parent.verticalCenter }
            RoundActionButton { assetName: "assets/common/picker_right_arrow.svg"; anchors.verticalCenter: parent.verticalCenter }
            ClickableText { objectName: "galleryClickable"; text: "Skip for now" }
        }
        Separator {}
        Item {
            x: 16; width: parent.width - 32; height: 46
            DiaryTextField { hint: "Your name"; leadingIcon: "assets/common/back_icon.svg" }
        }
        Item {
            x: 16; width: parent.width - 32; height: 46
            DiaryTextField { text: "Anna"; leadingIcon: "assets/common/more_icon.svg" }
        }
        ExpandableText {
            objectName: "galleryExpandable"
            x: 16
            width: parent.width - 32
            fullText: "Walked along the river after work and watched the herons. The light was golden and everything felt slow for once. Tomorrow I want to try the new bakery by the station and write more about the book."
        }
        Row {
            x: 16
            spacing: 12
            PreviewItemWidget { width: 100; height: 100; assetName: AppThemeState.theme.previewImagePath }
            PreviewItemWidget { width: 100; height: 100; selected: true; assetName: AppThemeState.theme.previewImagePath }
            PreviewItemWidget { width: 100; height: 100; selected: true; showPictureWhenSelected: false; assetName: AppThemeState.theme.previewImagePath }
        }
    }

    Column {
        visible: gallery.page === 1
        width: parent.width
        spacing: 24
        ScreenImageHeader { iconAssetName: "assets/common/close_icon.svg" }
        DatePickerWidget { date: date; locale: "en" }
        TimePickerWidget { time: time; amPm: true; locale: "en" }
        HorizontalPickerWidget { value: period; minimum: 1; maximum: 30 }
        DiaryToast { anchors.horizontalCenter: parent.horizontalCenter; message: "Saved"; availableWidth: gallery.width }
        DiaryToast {
            anchors.horizontalCenter: parent.horizontalCenter
            failure: true
            message: "The backup could not reach your cloud folder. Check the connection and try again."
            availableWidth: gallery.width
        }
    }
}
