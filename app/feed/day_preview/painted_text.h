#pragma once
#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <memory>
#include <vector>

class QPainter;

namespace diary {

// A text laid out once for an item that paints itself, drawn glyph run by glyph run the way a
// text item draws (design metrics, lines stacked by their heights). The day cards paint their
// texts this way: far cheaper to make than text items.
struct PaintedText {
    QTextLayout layout;
    QColor color;
    qreal x = 0;
    qreal y = 0;
    // From this position on the text takes `splitColor` (-1: one colour).
    int splitAt = -1;
    QColor splitColor;

    // `text` in `width` (0: one line of its natural width; otherwise wrapped, each line aligned
    // as `alignment` says), at most `maxLines` lines (0: all). When lines are left out, `exceeds`
    // is set. The text reads in `direction`; by default each paragraph's own, from its first
    // strong letter.
    static std::unique_ptr<PaintedText> make(const QString& text, const QFont& font, const QColor& color,
                                             qreal width, Qt::Alignment alignment = Qt::AlignLeft,
                                             int maxLines = 0, bool* exceeds = nullptr,
                                             Qt::LayoutDirection direction = Qt::LayoutDirectionAuto);
    qreal height() const;
    // Only the lines that reach into `area` (in the painter's coordinates) when it is given.
    void draw(QPainter* painter, const QRectF& area = {}) const;
};

// A long text laid out one paragraph (line) at a time, and a long paragraph a slice at a time,
// which costs a fraction of one layout of it all, as far down as asked, and drawn only where
// asked: an expanded extract or a long title may be many screens tall. Until the last paragraph is laid out, the height of the rest is estimated from
// the paragraphs laid out so far.
struct PaintedParagraphs {
    qreal x = 0;
    qreal y = 0;

    // The most characters laid out at once.
    static constexpr qsizetype sliceLength = 2048;

    PaintedParagraphs(const QString& text, const QFont& font, const QColor& color, qreal width);
    // Lays out paragraphs until those laid out reach `bottom` (relative to the first), the text
    // ends, or `budgetMs` (when not negative) has passed.
    void layOut(qreal bottom, qint64 budgetMs = -1);
    bool complete() const { return m_next > m_text.size(); }
    qreal laidOutHeight() const { return m_laidOut; }
    qreal height() const;
    void draw(QPainter* painter, const QRectF& area) const;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    qreal m_width;
    qsizetype m_next = 0; // where the first paragraph not laid out starts
    qreal m_laidOut = 0;
    std::vector<std::unique_ptr<PaintedText>> m_paragraphs; // y relative to the first
};

} // namespace diary
