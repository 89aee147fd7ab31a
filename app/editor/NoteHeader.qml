import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The note page's app bar: the back icon, the mode's actions and the date row.
Rectangle {
    id: appBar
    // The note page: its state holder, its controller and its colours.
    required property Item page

    objectName: "noteAppBar"
    height: 112
    color: page.appBarColor

    DiaryAppBar {
        id: header
        objectName: "noteHeader"
        width: parent.width
        leadingAssetName: "assets/common/back_icon.svg"
        backgroundColor: page.ready && page.cubit.view.hasBackground ? Qt.rgba(0, 0, 0, 0.001) : page.appBarColor
        animateActions: true
        actionsKey: !page.ready ? "" : page.cubit.view.readOnly ? "read_mode" : "edit_mode_" + page.cubit.view.hasData
        onLeadingTapped: page.controller.backTapped()
        // Chosen when the bar builds the row for a new key, so that the row matches the mode.
        actions: page.ready ? modeActions : null
    }
    DateSelectorButton {
        id: dateButton
        cubit: page.cubit
        textColor: page.textColor
        anchors.top: header.bottom
        anchors.topMargin: 8
        x: !page.ready || page.cubit.view.alignment === Qt.AlignLeft ? 8
           : page.cubit.view.alignment === Qt.AlignRight ? parent.width - width - 8 : (parent.width - width) / 2
        onTapped: page.controller.dateTapped()
    }
    Separator {
        anchors.bottom: parent.bottom
        width: parent.width
        visible: page.ready && !page.cubit.view.hasBackground && page.cubit.view.appBarType === 0
    }

    Component {
        id: modeActions
        Loader {
            Component.onCompleted: sourceComponent = page.cubit.view.readOnly ? readActions : editActions
        }
    }
    Component {
        id: readActions
        Row {
            spacing: 4
            DiaryIcon {
                objectName: "btn:edit"
                assetName: "assets/common/edit_icon.svg"
                accessibleName: Texts.edit
                tint: page.textColor
                onTapped: page.controller.editTapped()
            }
            DiaryMenuButton {
                objectName: "btn:more"
                itemBuilder: Component {
                    DiaryMenuOption {
                        objectName: "btn:delete"
                        title: Texts.delete_
                        assetName: "assets/note_screen/delete_icon.svg"
                        color: ThemeProvider.theme.colors.textNegative
                        optionWidth: 168
                        onTapped: page.controller.deleteTapped()
                    }
                }
            }
        }
    }
    Component {
        id: editActions
        Item {
            width: done.visible ? done.width + 8 : 0
            height: 40
            AnimatedRoundedButton {
                id: done
                objectName: "btn:done"
                width: 96
                visible: page.ready && page.cubit.view.hasData
                anchors.verticalCenter: parent.verticalCenter
                size: "small"
                type: "positive"
                backgroundColor: AppThemeState.theme.colors.primary
                text: Texts.done
                onPressed: page.controller.doneTapped()
            }
        }
    }
}
