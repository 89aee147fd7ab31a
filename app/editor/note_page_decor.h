#pragma once
#include "repository/note_decorations.h"

#include <QColor>
#include <optional>

namespace diary {

class RichTextController;

// The entry's list kind and background as the text and the status bar show them: a list kind
// turned on or off for the selected lines with its bullet picture, and the status bar colour
// that the background gives.
class NotePageDecor {
public:
    explicit NotePageDecor(RichTextController* text);

    // A tap on a list kind, with the selection it applies to.
    struct ListTap {
        int start = 0;
        int length = 0;
        // The selected lines are a list of the tapped kind already: the tap takes them out.
        bool turnsOff = false;
    };
    ListTap listTap(std::optional<ListType> current, ListType tapped) const;
    void applyListTap(const ListTap& tap, ListType tapped, int pixelSize) const;
    // The kind's bullet picture in the theme's look, `pixelSize` high.
    void showListPicture(ListType type, int pixelSize) const;

    // None gives the bar back to the theme.
    static void setStatusBarColor(std::optional<QColor> color);
    static void showStatusBarOf(NoteBackground background);

private:
    RichTextController* m_text;
};

} // namespace diary
