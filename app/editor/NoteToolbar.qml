pragma ComponentBehavior: Bound
import QtQuick
import Diary.Core
import Diary.Editor
import Plinth.Ui

// The note page's toolbar in edit mode: templates, photos, text style, lists, backgrounds, stickers.
Rectangle {
    id: toolbar
    // The note page's state holder and controller, and the page's colours.
    required property NoteScreenCubit cubit
    required property NoteScreenController controller
    required property color barColor
    required property bool dark
    // The page, which the template icon's place is measured in.
    required property Item page
    readonly property bool ready: cubit !== null

    objectName: "noteToolbar"
    visible: toolbar.ready && !toolbar.cubit.view.readOnly
    height: visible ? (toolbar.ready && toolbar.cubit.view.bottomBarType === 1 ? 55 : 56) : 0
    color: toolbar.barColor
    Behavior on height { NumberAnimation { duration: 200 } }
    Rectangle {
        visible: toolbar.ready && toolbar.cubit.view.bottomBarType === 0
        width: parent.width
        height: 1
        color: ThemeProvider.theme.colors.stroke
    }
    Row {
        anchors.centerIn: parent
        spacing: (toolbar.width - 6 * 40) / 7
        Repeater {
            model: [["addTemplate", "template_icon"], ["addPhoto", "image_icon"],
                    ["editTextStyle", "text_style_icon"], ["addLists", "list_icon"],
                    ["addBackground", "background_icon"], ["addSticker", "sticker_icon"]]
            delegate: ToolbarIcon {
                required property var modelData
                option: modelData[0]
                pictureName: modelData[1]
                accessibleName: ({addTemplate: Texts.templates, addPhoto: Texts.chooseImage,
                                  editTextStyle: Texts.textStyle, addLists: Texts.list,
                                  addBackground: Texts.background, addSticker: Texts.sticker_standard})[option]
                dark: toolbar.dark
                onTapped: toolbar.controller.toolbarTapped(option)
                Component.onCompleted: if (option === "addTemplate" && toolbar.ready)
                    toolbar.cubit.setTemplateIconRect(mapToItem(toolbar.page, 0, 0, width, height))
            }
        }
    }
}
