pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Diary.Editor
import Plinth.Ui

// The note page's app bar: the back icon, the mode's actions and the date row.
Rectangle {
    id: appBar
    // The note page's state holder and controller, and the page's colours.
    required property NoteScreenCubit cubit
    required property NoteScreenController controller
    required property color textColor
    required property color barColor
    readonly property bool ready: cubit !== null
    // Nothing to do but leave on a page whose entry could not be opened.
    readonly property bool opened: ready && !cubit.view.openFailed

    objectName: "noteAppBar"
    height: 112
    color: appBar.barColor

    DiaryAppBar {
        id: header
        objectName: "noteHeader"
        width: parent.width
        leadingAssetName: "assets/common/back_icon.svg"
        backgroundColor: appBar.ready && appBar.cubit.view.hasBackground ? Qt.rgba(0, 0, 0, 0.001) : appBar.barColor
        animateActions: true
        actionsKey: !appBar.opened ? "" : appBar.cubit.view.readOnly ? "read_mode" : "edit_mode_" + appBar.cubit.view.hasData
        onLeadingTapped: appBar.controller.backTapped()
        // Chosen when the bar builds the row for a new key, so that the row matches the mode.
        actions: appBar.opened ? modeActions : null
    }
    DateSelectorButton {
        id: dateButton
        visible: !(appBar.ready && appBar.cubit.view.openFailed)
        cubit: appBar.cubit
        textColor: appBar.textColor
        anchors.top: header.bottom
        anchors.topMargin: 8
        x: !appBar.ready || appBar.cubit.view.alignment === Qt.AlignLeft ? 8
           : appBar.cubit.view.alignment === Qt.AlignRight ? parent.width - width - 8 : (parent.width - width) / 2
        onTapped: appBar.controller.dateTapped()
    }
    Separator {
        anchors.bottom: parent.bottom
        width: parent.width
        visible: appBar.ready && !appBar.cubit.view.hasBackground && appBar.cubit.view.appBarType === 0
    }

    Component {
        id: modeActions
        BoundLoader {
            Component.onCompleted: sourceComponent = appBar.cubit.view.readOnly ? readActions : editActions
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
                tint: appBar.textColor
                onTapped: appBar.controller.editTapped()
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
                        onTapped: appBar.controller.deleteTapped()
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
                visible: appBar.ready && appBar.cubit.view.hasData
                anchors.verticalCenter: parent.verticalCenter
                size: "small"
                type: "positive"
                backgroundColor: AppThemeState.theme.colors.primary
                text: Texts.done
                onPressed: appBar.controller.doneTapped()
            }
        }
    }
}
