pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Settings
import Diary.Start
import Plinth.Ui

// "/logging_debug": the log files, newest name first, and the backup log's detail switch.
Rectangle {
    id: page
    objectName: "route:/logging_debug"
    color: ThemeProvider.theme.colors.backgroundFloor1

    LoggingDebugScreenController { id: controller }

    ScreenHeader {
        id: header
        z: 1
        y: AppBannerState.pageTopPadding
        title: "Logs"
    }

    ScreenList {
        anchors.top: header.bottom
        alwaysScrolls: true
        SwitchSettingsItem {
            objectName: "row:hideProperties"
            title: "Hide method properties"
            value: controller.hideMethodProperties
            separator: true
            onChanged: v => controller.hideMethodProperties = v
        }
        SettingsItem {
            objectName: "row:clear"
            title: "Clear"
            itemEnabled: controller.files.length > 1
            onTapped: if (controller.files.length > 1) controller.clearTapped()
        }
        SettingsSectionHeader { title: "Log files" }
        Repeater {
            model: controller.files
            SettingsItem {
                id: fileRow
                required property string modelData
                required property int index
                readonly property bool current: modelData === controller.currentFile
                objectName: "file:" + controller.fileName(modelData)
                title: controller.fileName(modelData)
                description: current ? "in progress" : ""
                separator: index < controller.files.length - 1
                trailing: Component {
                    DiaryMenuButton {
                        itemBuilder: Component {
                            Column {
                                DiaryMenuOption {
                                    objectName: "option:share"
                                    title: "Share"
                                    assetName: "assets/settings_screen/share_icon.svg"
                                    onTapped: controller.share(fileRow.modelData)
                                }
                                DiaryMenuOption {
                                    objectName: "option:clipboard"
                                    title: "Clipboard"
                                    assetName: "assets/common/edit_icon.svg"
                                    onTapped: controller.copyToClipboard(fileRow.modelData)
                                }
                                DiaryMenuOption {
                                    objectName: "option:delete"
                                    visible: !fileRow.current
                                    title: "Delete"
                                    assetName: "assets/common/delete_icon.svg"
                                    color: ThemeProvider.theme.colors.textNegative
                                    onTapped: controller.deleteFile(fileRow.modelData)
                                }
                            }
                        }
                    }
                }
            }
        }
        Item { width: 1; height: 24 }
    }
}
