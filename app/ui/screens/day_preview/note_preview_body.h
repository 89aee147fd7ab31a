#pragma once
#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QVariant>
#include <memory>
#include <vector>

namespace diary {

struct PaintedText;

// The texts of one entry's preview in a day card, drawn by one item: time, title, mood picture
// and the text extract (at most three lines with "… more" while collapsed), stacked 5 apart
// between paddings of 6, leaving room below for the photo row when the entry has photos.
// A card shows many previews and makes them as it scrolls; one item laying its texts out once
// costs a fraction of a tree of text items with their bindings.
// Presses outside the "… more" link go to the items below (the preview's own tap area).
class NotePreviewBody : public QQuickPaintedItem {
    Q_OBJECT
    // The entry (a Note, as the card's entries model hands it out).
    Q_PROPERTY(QVariant note READ note WRITE setNote NOTIFY contentChanged)
    // Outputs: what it shows.
    Q_PROPERTY(QString time READ time NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    // The extract's whole text ("..." for an entry of stickers only).
    Q_PROPERTY(QString text READ text NOTIFY contentChanged)
    Q_PROPERTY(qreal photoRowY READ photoRowY NOTIFY layoutChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY layoutChanged)
    Q_PROPERTY(bool showsLink READ showsLink NOTIFY layoutChanged)
    // Where "… more" is, in the item's coordinates (empty when it is not shown).
    Q_PROPERTY(QRectF linkArea READ linkArea NOTIFY layoutChanged)
    // All the texts, for assistive technology.
    Q_PROPERTY(QString accessibleText READ accessibleText NOTIFY contentChanged)
public:
    static constexpr qreal padding = 6;
    static constexpr qreal spacing = 5;
    static constexpr qreal moodSize = 24;
    static constexpr qreal photoRowHeight = 55;

    explicit NotePreviewBody(QQuickItem* parent = nullptr);
    ~NotePreviewBody() override;

    QVariant note() const { return m_note; }
    void setNote(const QVariant& note);

    const QString& time() const { return m_time; }
    const QString& title() const { return m_title; }
    const QString& text() const { return m_text; }
    qreal photoRowY() const { return m_photoRowY; }
    bool collapsed() const { return m_collapsed; }
    bool showsLink() const { return !m_linkArea.isEmpty(); }
    QRectF linkArea() const { return m_linkArea; }
    QString accessibleText() const;

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void contentChanged();
    void layoutChanged();
    // "… more" was tapped; the extract now shows the whole text.
    void moreTapped();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    void relayout();

    QVariant m_note;
    QString m_time;
    QString m_title;
    int m_mood = 0;
    QString m_moodPicture;
    QColor m_moodColor;
    QString m_text;
    bool m_hasPhotos = false;

    bool m_collapsed = true;
    bool m_linkPressed = false;
    std::vector<std::unique_ptr<PaintedText>> m_blocks;
    qreal m_moodY = -1;
    qreal m_photoRowY = 0;
    QRectF m_linkArea;
};

} // namespace diary
