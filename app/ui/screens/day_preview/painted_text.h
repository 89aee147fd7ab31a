#pragma once
#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <memory>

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
    // is set.
    static std::unique_ptr<PaintedText> make(const QString& text, const QFont& font, const QColor& color,
                                             qreal width, Qt::Alignment alignment = Qt::AlignLeft,
                                             int maxLines = 0, bool* exceeds = nullptr);
    qreal height() const;
    void draw(QPainter* painter) const;
};

} // namespace diary
