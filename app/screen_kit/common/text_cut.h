#pragma once
#include <QFont>
#include <QString>

namespace diary {

// Where the shared views cut a text that does not fit.
struct TextCut {
    // A header title: whole when it fits on one line in `room`; otherwise cut at the character
    // found at the room's right edge, three characters further back, with "…" appended.
    static QString headerTitle(const QString& title, const QFont& font, qreal room);

    struct Collapsed {
        bool exceeds = false;
        // The part of the text shown before the ellipsis (the whole text when it fits).
        QString head;
        // A line separator goes between the head and the ellipsis.
        bool lineBreak = false;
    };
    // The expandable text at most three lines in `width`: when longer, the start that leaves
    // room for the ellipsis and the link on the third line (or, when the link alone is as wide
    // as the room, a line break before them). A line break in the text ends a line; with
    // `designMetrics` the text is measured as a painted text item lays it out.
    static Collapsed expandable(const QString& text, const QFont& font, qreal width, const QString& link,
                                const QString& ellipsis, bool designMetrics = false);
};

} // namespace diary
