import QtQuick
import Diary.Editor

// The text style sheet as the note screen loads it, bound to the state holder: every tap
// applies its value to the whole text at once.
Flickable {
    id: root
    property NoteScreenCubit cubit
    property bool dark: false
    signal closeRequested()

    objectName: "sheet:TextStyleBottomSheet"
    contentHeight: sheet.implicitHeight
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    TextStyleSheet {
        id: sheet
        width: root.width
        alignment: root.cubit ? root.cubit.view.alignmentName : "start"
        fontSize: root.cubit ? root.cubit.view.fontSizeName : "h2"
        textColor: root.cubit ? root.cubit.view.textColorName : "textPrimary"
        fontStyle: root.cubit ? root.cubit.view.fontStyleName : "base"
        isFontStyleSupported: root.cubit ? root.cubit.isTextFontStyleSupported() : true
        hasNewFontLabels: root.cubit ? root.cubit.hasNewFontStyleLabels : false
        newFontsAvailable: catalogue.newFontsAvailable()
        onCloseRequested: root.closeRequested()
        onAlignmentChosen: value => root.cubit.changeAlignment(value)
        onFontSizeChosen: value => root.cubit.changeFontSize(value)
        onTextColorChosen: value => root.cubit.changeTextColor(value)
        onFontStyleChosen: value => root.cubit.changeFontStyle(value)
    }
    DecorationCatalogue { id: catalogue }
}
