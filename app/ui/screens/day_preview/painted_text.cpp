/*
 * Lays a text out once with QTextLayout and paints the stored lines later without laying them out
 * again. make stacks the lines from y 0, while x, y and the split fields are read only by draw, so
 * they can be set after the layout. height and draw both pass over lines without a width, so a
 * line that was created but never placed is neither measured nor painted.
 */
#include "painted_text.h"

#include <QGlyphRun>
#include <QPainter>
#include <climits>

namespace diary {

std::unique_ptr<PaintedText> PaintedText::make(const QString& text, const QFont& font, const QColor& color,
                                               qreal width, Qt::Alignment alignment, int maxLines, bool* exceeds)
{
    auto block = std::make_unique<PaintedText>();
    block->color = color;
    QString shown = text;
    // QTextLayout breaks at U+2028, not at a plain line feed. The swap is one character for one,
    // so positions such as splitAt stay valid.
    shown.replace(u'\n', QChar::LineSeparator);
    block->layout.setText(shown);
    block->layout.setFont(font);
    block->layout.setCacheEnabled(true);
    QTextOption option(alignment);
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    block->layout.setTextOption(option);
    block->layout.beginLayout();
    qreal lineY = 0;
    int lines = 0;
    for (;;) {
        QTextLine line = block->layout.createLine();
        if (!line.isValid())
            break;
        // With maxLines 3, a valid fourth line proves that text is left over. exceeds is never set
        // to false here, so the caller initialises it.
        if (maxLines > 0 && lines == maxLines) {
            if (exceeds)
                *exceeds = true;
            break;
        }
        line.setLineWidth(width > 0 ? width : qreal(INT_MAX / 256));
        line.setPosition(QPointF(0, lineY));
        lineY += line.height();
        ++lines;
    }
    block->layout.endLayout();
    return block;
}

qreal PaintedText::height() const
{
    qreal bottom = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.width() > 0) // a line made only to learn that there was more has none
            bottom = line.y() + line.height();
    }
    return bottom;
}

void PaintedText::draw(QPainter* painter) const
{
    const int split = splitAt < 0 ? int(layout.text().size()) : splitAt;
    const QPointF at(x, y);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.width() <= 0)
            continue;
        const int start = line.textStart();
        const int end = start + line.textLength();
        // For a line covering 10 to 20 and a split at 15, five characters are drawn in each
        // colour.
        if (start < split) {
            painter->setPen(color);
            for (const QGlyphRun& run : line.glyphRuns(start, std::min(end, split) - start))
                painter->drawGlyphRun(at, run);
        }
        if (end > split) {
            painter->setPen(splitColor);
            const int from = std::max(start, split);
            for (const QGlyphRun& run : line.glyphRuns(from, end - from))
                painter->drawGlyphRun(at, run);
        }
    }
}

} // namespace diary
