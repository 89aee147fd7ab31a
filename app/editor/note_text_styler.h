#pragma once
#include "repository/note_text_style.h"

#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

namespace diary {

class RichTextController;

// The whole-text style of an entry: the attributes its text takes, the face and sizes the view
// draws with, and one change of it laid over the whole text.
class NoteTextStyler {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    explicit NoteTextStyler(RichTextController* text);

    // The style attributes ("align", "font", "color", "size") the whole text takes.
    static Attributes attributes(const NoteTextStyle& style, bool withFontStyle = true);

    // Qt's horizontal alignment flag.
    static int alignment(const NoteTextStyle& style);
    static QString fontFamily(const NoteTextStyle& style);
    static int textPixelSize(const NoteTextStyle& style);
    static int titlePixelSize(const NoteTextStyle& style);
    static int datePixelSize(const NoteTextStyle& style);
    static double lineHeight(const NoteTextStyle& style);
    // One line as the title field lays it out.
    static double titleLineHeight(const NoteTextStyle& style);

    // Each lays one value over the whole text.
    void applyFontStyle(FontStyleType type) const;
    void applyTextColor(TextColorType type) const;
    void applyFontSize(FontSizeType type) const;
    void applyAlignment(AlignmentType type) const;
    void applyStyle(const NoteTextStyle& style, bool withFontStyle) const;
    // A template's questions after the text (in the question face, the lines under each, where
    // the answer goes, in the text's own), then `style` over the whole text; returns the caret
    // position of the first answer.
    int appendQuestions(const QStringList& questions, const NoteTextStyle& style) const;

private:
    void formatWholeText(const std::string& key, const std::string& value) const;

    RichTextController* m_text;
};

} // namespace diary
