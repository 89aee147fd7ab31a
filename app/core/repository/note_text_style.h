#pragma once
#include "note_decorations.h"

#include <QString>

namespace diary {

// The whole-text style of an entry, stored as JSON in its "style" column.
struct NoteTextStyle {
    AlignmentType alignmentType = AlignmentType::start;
    FontSizeType fontSizeType = FontSizeType::h2;
    FontStyleType fontStyleType = FontStyleType::base;
    TextColorType textColorType = TextColorType::textPrimary;

    // The one reader of a stored style, wherever an entry is shown. Never fails: a text that
    // is no JSON object gives the default style, and each of the four keys that does not name a
    // value of this version (missing, not a text, a later version's name) its default value.
    static NoteTextStyle fromJsonString(const QString& text);
    // {"alignmentType":"start","fontSizeType":"h2","fontStyleType":"base","textColorType":"textPrimary"}
    QString toJsonString() const;

    friend bool operator==(const NoteTextStyle&, const NoteTextStyle&) = default;
};

} // namespace diary
