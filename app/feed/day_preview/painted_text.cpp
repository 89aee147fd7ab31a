#include "painted_text.h"

#include <QElapsedTimer>
#include <QGlyphRun>
#include <QPainter>
#include <algorithm>
#include <climits>

namespace diary {

std::unique_ptr<PaintedText> PaintedText::make(const QString& text, const QFont& font, const QColor& color,
                                               qreal width, Qt::Alignment alignment, int maxLines, bool* exceeds,
                                               Qt::LayoutDirection direction)
{
    auto block = std::make_unique<PaintedText>();
    block->color = color;
    QString shown = text;
    shown.replace(u'\n', QChar::LineSeparator);
    block->layout.setText(shown);
    block->layout.setFont(font);
    block->layout.setCacheEnabled(true);
    // Each paragraph reads in the direction of its first strong letter, as in the editor, while
    // the card's own layout keeps the alignment it asks for.
    QTextOption option(alignment | Qt::AlignAbsolute);
    option.setTextDirection(direction);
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

void PaintedText::draw(QPainter* painter, const QRectF& area) const
{
    const int split = splitAt < 0 ? int(layout.text().size()) : splitAt;
    const QPointF at(x, y);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.width() <= 0)
            continue;
        if (!area.isNull() && (y + line.y() + line.height() < area.top() || y + line.y() > area.bottom()))
            continue;
        const int start = line.textStart();
        const int end = start + line.textLength();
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


PaintedParagraphs::PaintedParagraphs(const QString& text, const QFont& font, const QColor& color, qreal width)
    : m_text(text)
    , m_font(font)
    , m_color(color)
    , m_width(width)
{
}

void PaintedParagraphs::layOut(qreal bottom, qint64 budgetMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!complete() && m_laidOut < bottom && (budgetMs < 0 || timer.elapsed() < budgetMs)) {
        qsizetype end = m_text.indexOf(u'\n', m_next);
        if (end < 0)
            end = m_text.size();
        std::unique_ptr<PaintedText> piece;
        if (end - m_next <= sliceLength) {
            piece = PaintedText::make(m_text.mid(m_next, end - m_next), m_font, m_color, m_width);
            m_next = end + 1;
        } else {
            // A paragraph longer than a slice is laid out a slice at a time: one layout of a
            // whole long paragraph costs more than its parts and holds the thread for it. The
            // slice's last line may break otherwise in the whole paragraph, so it starts the next.
            qsizetype sliceEnd = m_next + sliceLength;
            if (m_text.at(sliceEnd - 1).isHighSurrogate())
                --sliceEnd;
            const QString slice = m_text.mid(m_next, sliceEnd - m_next);
            // Every slice reads in the whole paragraph's direction.
            const auto direction = QStringView(m_text).mid(m_next, end - m_next).isRightToLeft() ? Qt::RightToLeft
                                                                                                  : Qt::LeftToRight;
            piece = PaintedText::make(slice, m_font, m_color, m_width, Qt::AlignLeft, 0, nullptr, direction);
            const int lines = piece->layout.lineCount();
            qsizetype kept = slice.size();
            if (lines > 1) {
                kept = piece->layout.lineAt(lines - 1).textStart();
                piece = PaintedText::make(slice.left(kept), m_font, m_color, m_width, Qt::AlignLeft, 0, nullptr,
                                          direction);
            }
            m_next += kept;
        }
        piece->y = m_laidOut;
        m_laidOut += piece->height();
        m_paragraphs.push_back(std::move(piece));
    }
}

qreal PaintedParagraphs::height() const
{
    if (complete() || m_next == 0)
        return m_laidOut;
    return m_laidOut + qreal(m_text.size() - m_next) * m_laidOut / qreal(m_next);
}

void PaintedParagraphs::draw(QPainter* painter, const QRectF& area) const
{
    // The paragraphs are stacked: find the first that reaches into the area.
    const QRectF local = area.translated(-x, -y);
    auto first = std::upper_bound(m_paragraphs.begin(), m_paragraphs.end(), local.top(),
                                  [](qreal top, const std::unique_ptr<PaintedText>& p) { return top < p->y + p->height(); });
    painter->save();
    painter->translate(x, y);
    for (auto it = first; it != m_paragraphs.end() && (*it)->y <= local.bottom(); ++it)
        (*it)->draw(painter, local);
    painter->restore();
}

} // namespace diary
