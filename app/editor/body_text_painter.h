#pragma once

#include <QColor>
#include <QPointer>
#include <QTimer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QQuickTextDocument;
Q_MOC_INCLUDE(<QQuickTextDocument>)
class QTextDocument;

namespace diary {

// Draws a text area's document in its place: the text, the selection and the caret of the part
// that lies under this item, from the document's own layout; the area goes on laying the text out
// and taking the taps and keys, but draws nothing. Drawing a long document itself, the area drew
// only the blocks around the view and, after a scroll, drew again only from the first of those
// on, so a page scrolled back or far stayed blank. This item is only as large as the part in view,
// and every paint asks the layout for that part.
class BodyTextPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    // The document shown (a text area's textDocument).
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    // Where the document's top left corner lies in this item's coordinates.
    Q_PROPERTY(QPointF documentOrigin READ documentOrigin WRITE setDocumentOrigin NOTIFY documentOriginChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor NOTIFY colorChanged)
    Q_PROPERTY(QColor selectedTextColor READ selectedTextColor WRITE setSelectedTextColor NOTIFY colorChanged)
    Q_PROPERTY(int selectionStart READ selectionStart WRITE setSelectionStart NOTIFY selectionChanged)
    Q_PROPERTY(int selectionEnd READ selectionEnd WRITE setSelectionEnd NOTIFY selectionChanged)
    // The caret's position; while `cursorShown` it blinks there, and shows at once where it moves.
    Q_PROPERTY(int cursorPosition READ cursorPosition WRITE setCursorPosition NOTIFY selectionChanged)
    Q_PROPERTY(bool cursorShown READ cursorShown WRITE setCursorShown NOTIFY selectionChanged)

public:
    explicit BodyTextPainter(QQuickItem* parent = nullptr);

    QQuickTextDocument* document() const { return m_document; }
    void setDocument(QQuickTextDocument* document);
    QPointF documentOrigin() const { return m_origin; }
    void setDocumentOrigin(QPointF origin);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& color);
    QColor selectedTextColor() const { return m_selectedTextColor; }
    void setSelectedTextColor(const QColor& color);
    int selectionStart() const { return m_selectionStart; }
    void setSelectionStart(int position);
    int selectionEnd() const { return m_selectionEnd; }
    void setSelectionEnd(int position);
    int cursorPosition() const { return m_cursorPosition; }
    void setCursorPosition(int position);
    bool cursorShown() const { return m_cursorShown; }
    void setCursorShown(bool shown);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void documentChanged();
    void documentOriginChanged();
    void colorChanged();
    void selectionChanged();

private:
    QTextDocument* textDocument() const;
    // The document's rectangle this item covers.
    QRectF shownRect() const;
    void restartBlink();
    void drawCursor(QPainter* painter, QTextDocument* doc, int position) const;
    template <typename T> void set(T& field, const T& value, void (BodyTextPainter::*changed)());

    QPointer<QQuickTextDocument> m_document;
    QPointF m_origin;
    QColor m_color = Qt::black;
    QColor m_selectionColor = QColor(0, 0, 128);
    QColor m_selectedTextColor = Qt::white;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    int m_cursorPosition = -1;
    bool m_cursorShown = false;
    // The caret's blink: on or off now.
    bool m_blinkOn = true;
    QTimer* m_blink = nullptr;
};

} // namespace diary
