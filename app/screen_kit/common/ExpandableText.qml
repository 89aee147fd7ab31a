import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// A text of at most three lines with "… more" while collapsed; a tap on the ellipsis or the
// link expands it for good (and calls tapped first).
Text {
    id: view
    property string fullText
    signal tapped()

    // The view's own layout tells when the text runs past three lines; only then is the cut
    // for the link worked out (a second layout of the text).
    property bool exceeds: false
    onTruncatedChanged: if (truncated) exceeds = true
    maximumLineCount: logic.collapsed ? 3 : 2147483647

    ExpandableTextState {
        id: logic
        text: view.fullText
        layoutWidth: view.exceeds ? view.width : 0
        font: view.font
        link: " " + Texts.more
    }

    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\u2028/g, "<br>").replace(/\n/g, "<br>")
    }

    objectName: "expandableText"
    clip: true
    wrapMode: Text.Wrap
    // A whole text that fits is plain: rich text (a document per item) only carries the link.
    textFormat: logic.showsLink ? Text.RichText : Text.PlainText
    font.family: "Nunito"
    font.pixelSize: 17
    color: ThemeProvider.theme.colors.textPrimary
    text: logic.showsLink
        ? escaped(logic.head) + "<a href=\"more\" style=\"text-decoration:none\"><span style=\"color:" + color + "\">\u2026</span>"
          + "<span style=\"color:" + ThemeProvider.theme.colors.textDisabled + "\">" + escaped(logic.link) + "</span></a>"
        : logic.head
    onLinkActivated: {
        view.tapped()
        logic.expand()
    }
    readonly property bool collapsed: logic.collapsed
    readonly property bool showsLink: logic.showsLink
}
