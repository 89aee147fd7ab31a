import QtQuick
import Diary.Core
import Diary.Editor
import Plinth.Ui

// The note page's toolbar in edit mode: templates, photos, text style, lists, backgrounds, stickers.
Rectangle {
    id: toolbar
    // The note page: its state holder, its controller and its colours.
    required property Item page

    objectName: "noteToolbar"
    visible: page.ready && !page.cubit.view.readOnly
    height: visible ? (page.ready && page.cubit.view.bottomBarType === 1 ? 55 : 56) : 0
    color: page.bottomBarColor
    Behavior on height { NumberAnimation { duration: 200 } }
    Rectangle {
        visible: page.ready && page.cubit.view.bottomBarType === 0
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
                dark: page.dark
                onTapped: page.controller.toolbarTapped(option)
                Component.onCompleted: if (option === "addTemplate" && page.ready)
                    page.cubit.setTemplateIconRect(mapToItem(page, 0, 0, width, height))
            }
        }
    }
}
