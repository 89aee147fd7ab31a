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

    // The default style for "" and "{}"; otherwise all four keys must name known values.
    // Throws FormatError or TypeError.
    static NoteTextStyle fromJsonString(const QString& text);
    // {"alignmentType":"start","fontSizeType":"h2","fontStyleType":"base","textColorType":"textPrimary"}
    QString toJsonString() const;

    friend bool operator==(const NoteTextStyle&, const NoteTextStyle&) = default;
};

} // namespace diary
