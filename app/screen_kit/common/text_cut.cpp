/*
 * Lays text out with QTextLayout to find where it must be cut, and returns the cut text without
 * drawing anything. Header titles are measured as one line, expandable texts as wrapped lines of a
 * given width.
 */
#include "text_cut.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace diary {

QString TextCut::headerTitle(const QString& title, const QFont& font, qreal room) {
    QTextLayout layout(title, font);
    layout.setTextOption(QTextOption(Qt::AlignLeft));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // As many columns as characters keep the title on one line, so its natural width is that of
    // the whole title.
    line.setNumColumns(title.size());
    layout.endLayout();
    if (!line.isValid() || line.naturalTextWidth() <= room)
        return title;
    // If the room ends at character 20, 17 are kept; if it ends at character 2, none are and only
    // the ellipsis is left.
    const int position = std::max(0, line.xToCursor(room, QTextLine::CursorOnCharacter) - 3);
    return title.left(position) + QStringLiteral("…");
}

TextCut::Collapsed TextCut::expandable(const QString& text, const QFont& font, qreal width,
                                       const QString& link, const QString& ellipsis, bool designMetrics) {
    // A text layout breaks lines only at line separators; positions stay those of the text.
    QString broken = text;
    // One character replaces one, so a position found in the layout can be used to cut the
    // original text.
    broken.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(broken, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(designMetrics);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    bool more = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // A fourth line is enough to know the text is too long, so the rest is not laid out.
        // Exactly three lines are not cut.
        if (++lines > 3) {
            more = true;
            break;
        }
    }
    layout.endLayout();
    if (!more)
        return {false, text, false};

    const QFontMetricsF metrics(font);
    const qreal linkWidth = std::min(width, metrics.horizontalAdvance(link));
    const qreal ellipsisWidth = std::min(width, metrics.horizontalAdvance(ellipsis));
    const QTextLine third = layout.lineAt(2);
    if (linkWidth < width) {
        // With width 200, link 40 and ellipsis 10, the cut is sought at x = 150 on the third line,
        // then moved one character back.
        const int found = third.xToCursor(width - (linkWidth + ellipsisWidth), QTextLine::CursorOnCharacter);
        const int cut = std::max(0, found - 1);
        return {true, text.left(cut), false};
    }
    // The link fills the whole width, so the third line's text is dropped and the ellipsis and
    // link start there instead.
    return {true, text.left(third.textStart()), true};
}

} // namespace diary
