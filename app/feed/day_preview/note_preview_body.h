#pragma once
#include "service/font_styles.h"

#include <QFont>
#include <QQuickItem>
#include <QRectF>
#include <QVariant>
#include <memory>
#include <vector>
#include <QtQml/qqmlregistration.h>

class QColor;
class QPainter;
class QTimer;
class QVariantAnimation;

namespace diary {

struct PaintedText;
struct PaintedParagraphs;
class NotePreviewCanvas;

// One entry's preview in a day card, drawn and handled by one item: time, title, mood picture
// and the text extract (at most three lines with "… more" while collapsed), stacked 5 apart
// between paddings of 6, room for the photo row when the entry has photos, then the separator
// gap (20, with its line; none for the card's last entry). A card shows many previews and makes
// them as it scrolls: one item laying its texts out once costs a fraction of a tree of items
// with their bindings. It paints on one child canvas, which covers only the part on screen when
// the preview is taller than a few screens (an expanded long text): a texture as tall as the
// whole text would be too big for the graphics card and be drawn shrunk, and slow.
// A tap opens the entry (`tapped`), a long press offers the menu (`held`), both over the
// content (not the separator gap); it is highlighted while pressed. A tap on "… more" expands
// the text instead.
class NotePreviewBody : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The entry (a Note, as the card's entries model hands it out).
    Q_PROPERTY(QVariant note READ note WRITE setNote NOTIFY contentChanged)
    // The card's last entry has no separator; a change animates the gap.
    Q_PROPERTY(bool isLast READ isLast WRITE setIsLast NOTIFY isLastChanged)
    // The link's word ("more" in the current locale).
    Q_PROPERTY(QString moreText READ moreText WRITE setMoreText NOTIFY layoutChanged)
    // The content is at least this tall (a card of one entry: 90).
    Q_PROPERTY(qreal minimumContentHeight READ minimumContentHeight WRITE setMinimumContentHeight NOTIFY
                   layoutChanged)
    // Outputs: what it shows.
    Q_PROPERTY(QString time READ time NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    // The extract's whole text ("..." for an entry of stickers only).
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(bool hasPhotos READ hasPhotos NOTIFY contentChanged)
    // Where the photo row goes, and how wide the texts and the row are.
    Q_PROPERTY(qreal photoRowY READ photoRowY NOTIFY layoutChanged)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY layoutChanged)
    // The content's height (without the separator gap).
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY layoutChanged)
    Q_PROPERTY(bool showsLink READ showsLink NOTIFY layoutChanged)
    // Where it paints, in the item's coordinates: all of it, or the part on screen.
    Q_PROPERTY(QRectF paintedArea READ paintedArea NOTIFY paintedAreaChanged)
    // Where "… more" is, in the item's coordinates (empty when it is not shown).
    Q_PROPERTY(QRectF linkArea READ linkArea NOTIFY layoutChanged)
    // All the texts, for assistive technology.
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY contentChanged)
    // The fonts the title and the extract are drawn in: the entry's own font style.
    Q_PROPERTY(QFont titleFont READ titleFont NOTIFY layoutChanged)
    Q_PROPERTY(QFont textFont READ textFont NOTIFY layoutChanged)
public:
    static constexpr qreal padding = 6;
    static constexpr qreal spacing = 5;
    static constexpr qreal moodSize = 24;
    static constexpr qreal photoRowHeight = 55;
    static constexpr qreal separatorGap = 20;
    // Taller than this, it paints only the part on screen.
    static constexpr qreal wholePaintLimit = 2048;
    // How far down a title or an expanded text is laid out at once; the rest follows a slice at
    // a time (or as soon as it is scrolled to).
    static constexpr qreal firstLayout = 4096;

    explicit NotePreviewBody(QQuickItem* parent = nullptr);
    ~NotePreviewBody() override;

    QVariant note() const { return m_note; }
    void setNote(const QVariant& note);
    bool isLast() const { return m_isLast; }
    void setIsLast(bool value);
    const QString& moreText() const { return m_moreText; }
    void setMoreText(const QString& text);
    qreal minimumContentHeight() const { return m_minimumContentHeight; }
    void setMinimumContentHeight(qreal value);

    const QString& time() const { return m_time; }
    const QString& title() const { return m_title; }
    const QString& text() const { return m_text; }
    bool hasPhotos() const { return m_hasPhotos; }
    qreal photoRowY() const { return m_photoRowY; }
    qreal contentWidth() const { return std::max<qreal>(0, width() - 2 * padding); }
    qreal contentHeight() const { return std::max(m_naturalHeight, m_minimumContentHeight); }
    bool pressed() const { return m_pressed; }
    bool collapsed() const { return m_collapsed; }
    bool showsLink() const { return !m_linkArea.isEmpty(); }
    QRectF linkArea() const { return m_linkArea; }
    QRectF paintedArea() const;
    QString accessibleText() const;
    QFont titleFont() const;
    QFont textFont() const;

    // Paints what lies in `area` (item coordinates) with the painter's origin at the area's corner.
    void paintArea(QPainter* painter, const QRectF& area) const;

Q_SIGNALS:
    void contentChanged();
    void layoutChanged();
    void isLastChanged();
    void pressedChanged();
    void paintedAreaChanged();
    void tapped();
    void held();
    // "… more" was tapped; the extract now shows the whole text.
    void moreTapped();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    void relayout();
    void updateHeight();
    void setPressed(bool value);
    // The extract's three lines, with "… more" when the text is longer.
    std::unique_ptr<PaintedText> collapsedText(const QFont& font, const QColor& color, const QColor& linkColor,
                                               qreal width, qreal top);
    void repaint();
    // Fits the canvas to the part on screen, every frame while the preview is tall.
    void placeCanvas();
    void placeCanvasNow();
    void followFrames();
    // Lays the title and the expanded text out further, down to `bottom` (see
    // PaintedParagraphs::layOut).
    void continueLayout(qreal bottom, qint64 budgetMs);
    // Whether the texts are laid out down to `bottom`.
    bool laidOutTo(qreal bottom) const;
    // What lies below `top` moves down by `change`.
    void moveBelow(qreal top, qreal change);

    QVariant m_note;
    QString m_time;
    QString m_title;
    int m_mood = 0;
    FontStyleType m_fontStyle = FontStyleType::base;
    QString m_moodPicture;
    QString m_text;
    bool m_hasPhotos = false;
    bool m_isLast = false;
    qreal m_minimumContentHeight = 0;
    QString m_moreText;

    bool m_collapsed = true;
    bool m_pressed = false;
    bool m_linkPressed = false;
    bool m_heldFired = false;
    QPointF m_pressAt;
    QTimer* m_holdTimer = nullptr;
    std::vector<std::unique_ptr<PaintedText>> m_blocks;
    std::unique_ptr<PaintedParagraphs> m_titleText;
    std::unique_ptr<PaintedParagraphs> m_expandedText;
    NotePreviewCanvas* m_canvas = nullptr;
    QTimer* m_layoutRun = nullptr;
    bool m_placing = false;
    QMetaObject::Connection m_frames;
    qreal m_moodY = -1;
    qreal m_photoRowY = 0;
    qreal m_naturalHeight = 0;
    qreal m_separator = 0; // the gap below the content, 0 to 20
    QVariantAnimation* m_separatorRun = nullptr;
    QRectF m_linkArea;
};

} // namespace diary
