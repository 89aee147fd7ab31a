/*
 * Paints a laid-out text document, its selection and a blinking caret into an item that covers
 * only part of it. The setters store a value, ask for a repaint and signal the change; signals of
 * the document and its layout ask for repaints too. The next paint then reads all the stored
 * values together, shifts the painter by the document's origin, lets the layout draw the clipped
 * part and puts the caret on top. The blink timer only flips a flag that paint looks at.
 */
#include "body_text_painter.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QQuickTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>

namespace diary {

namespace {

// The platforms' caret width.
constexpr qreal caretWidth = 1;

} // namespace

BodyTextPainter::BodyTextPainter(QQuickItem* parent)
    : QQuickPaintedItem(parent)
    , m_blink(new QTimer(this)) {
    setAntialiasing(true);
    connect(m_blink, &QTimer::timeout, this, [this] {
        m_blinkOn = !m_blinkOn;
        update();
    });
}

// The flash time is a whole on and off period, so the timer runs at half of it: 1000 ms gives 500
// ms on and 500 ms off. Where the platform gives no flash time the timer stops with the flag on,
// and the caret stays steadily visible.
void BodyTextPainter::restartBlink() {
    m_blinkOn = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (m_cursorShown && flash > 0)
        m_blink->start(flash / 2);
    else
        m_blink->stop();
}

// An equal value neither repaints nor signals. The field is stored before the signal goes out, so
// that whoever handles it reads the new value.
template <typename T> void BodyTextPainter::set(T& field, const T& value, void (BodyTextPainter::*changed)()) {
    if (field == value)
        return;
    field = value;
    update();
    Q_EMIT(this->*changed)();
}

QTextDocument* BodyTextPainter::textDocument() const {
    return m_document ? m_document->textDocument() : nullptr;
}

void BodyTextPainter::setDocument(QQuickTextDocument* document) {
    if (document == m_document)
        return;
    // This must come before m_document is replaced, as textDocument() reads it. The layout is an
    // object of its own, so its connections are cut separately.
    if (QTextDocument* old = textDocument()) {
        disconnect(old, nullptr, this, nullptr);
        disconnect(old->documentLayout(), nullptr, this, nullptr);
    }
    m_document = document;
    // The text area lays the text out and takes the taps and keys; this draws it in its place.
    if (auto* area = document ? qobject_cast<QQuickItem*>(document->parent()) : nullptr)
        area->setFlag(QQuickItem::ItemHasContents, false);
    if (QTextDocument* doc = textDocument()) {
        // Any change of the text or of where its lines lie shows at the next frame.
        connect(doc, &QTextDocument::contentsChanged, this, [this] { update(); });
        connect(doc->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] { update(); });
        connect(doc->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { update(); });
    }
    // Needed for a null document too: paint then draws nothing, and the old text disappears.
    update();
    Q_EMIT documentChanged();
}

void BodyTextPainter::setDocumentOrigin(QPointF origin) {
    set(m_origin, origin, &BodyTextPainter::documentOriginChanged);
}

void BodyTextPainter::setColor(const QColor& color) {
    set(m_color, color, &BodyTextPainter::colorChanged);
}

void BodyTextPainter::setSelectionColor(const QColor& color) {
    set(m_selectionColor, color, &BodyTextPainter::colorChanged);
}

void BodyTextPainter::setSelectedTextColor(const QColor& color) {
    set(m_selectedTextColor, color, &BodyTextPainter::colorChanged);
}

// Positions are stored as given. paint puts the two ends in order and clamps them to the text, so
// they may arrive one by one and in either order.
void BodyTextPainter::setSelectionStart(int position) {
    set(m_selectionStart, position, &BodyTextPainter::selectionChanged);
}

void BodyTextPainter::setSelectionEnd(int position) {
    set(m_selectionEnd, position, &BodyTextPainter::selectionChanged);
}

void BodyTextPainter::setCursorPosition(int position) {
    set(m_cursorPosition, position, &BodyTextPainter::selectionChanged);
    restartBlink();
}

void BodyTextPainter::setCursorShown(bool shown) {
    set(m_cursorShown, shown, &BodyTextPainter::selectionChanged);
    // Comes after the new value is stored, because restartBlink reads m_cursorShown to start or
    // stop the timer.
    restartBlink();
}

// The item's top left corner lies at -m_origin in the document: with an origin of (0, -300) and a
// height of 600 this covers the document from y 300 to 900.
QRectF BodyTextPainter::shownRect() const {
    return QRectF(-m_origin, size());
}

void BodyTextPainter::paint(QPainter* painter) {
    QTextDocument* doc = textDocument();
    if (!doc || width() <= 0 || height() <= 0)
        return;
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = shownRect();
    context.palette.setColor(QPalette::Text, m_color);
    // characterCount includes the closing paragraph separator, so `last` is the position behind
    // the final character: 3 for "abc", 0 for an empty document.
    const int last = doc->characterCount() - 1;
    const int from = std::clamp(qMin(m_selectionStart, m_selectionEnd), 0, last);
    const int to = std::clamp(qMax(m_selectionStart, m_selectionEnd), 0, last);
    if (from < to) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(doc);
        // The first call moves the anchor along with the position; the second leaves the anchor at
        // `from`, which makes the range.
        selection.cursor.setPosition(from);
        selection.cursor.setPosition(to, QTextCursor::KeepAnchor);
        selection.format.setBackground(m_selectionColor);
        selection.format.setForeground(m_selectedTextColor);
        context.selections.append(selection);
    }
    painter->translate(m_origin);
    // The layout draws only the blocks that meet the clip, found by their height.
    doc->documentLayout()->draw(painter, context);
    if (m_cursorShown && m_blinkOn)
        drawCursor(painter, doc, std::clamp(m_cursorPosition, 0, last));
}

void BodyTextPainter::drawCursor(QPainter* painter, QTextDocument* doc, int position) const {
    // As the text area draws it: the layout's own caret inverts what is under it, which on this
    // item's clear background shows nothing.
    const QTextBlock block = doc->findBlock(position);
    const QTextLayout* layout = block.layout();
    if (!layout)
        return;
    // Lines are looked up by the offset within their block: with the paragraphs "ab" and "cde",
    // the second begins at 3, so position 4 gives 1.
    const int inBlock = position - block.position();
    const QTextLine line = layout->lineForTextPosition(inBlock);
    if (!line.isValid())
        return;
    // On a whole pixel, not smeared over two.
    const QPointF at = layout->position() + QPointF(std::round(line.cursorToX(inBlock)), line.y());
    painter->fillRect(QRectF(at, QSizeF(caretWidth, line.height())), m_color);
}

} // namespace diary

#include "moc_body_text_painter.cpp"
