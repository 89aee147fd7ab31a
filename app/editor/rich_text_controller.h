#pragma once
#include "repository/note_decorations.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QUrl>
#include <document/delta.h>
#include <functional>
#include <QtQml/qqmlregistration.h>

class QQuickTextDocument;
Q_MOC_INCLUDE(<QQuickTextDocument>)
class QTextBlock;
class QTextCursor;

namespace diary {

class PasteIntake;

// The marker picture of a list kind in the light or dark theme; none for `number`, whose lines
// are numbered. `heart`, `cherry` and `strawberry` keep their own colours.
std::optional<QString> listTypePicture(ListType type, bool dark);
bool listTypeKeepsColors(ListType type);

// The body's rich text over a QTextDocument. The operations' attributes live as user properties
// on the character and block formats; what the text looks like is derived from them and from the
// entry's style, so export never reads a visual format. Works on a document of its own until a
// view's document is attached.
class RichTextController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the note screen's state holder")
    Q_PROPERTY(int length READ length NOTIFY changed)
    Q_PROPERTY(bool caretInList READ caretInList NOTIFY changed)
    Q_PROPERTY(bool readOnly READ readOnly WRITE setReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(QUrl listPicture READ listPicture NOTIFY listStyleChanged)
    Q_PROPERTY(bool listPictureKeepsColors READ listPictureKeepsColors NOTIFY listStyleChanged)
    Q_PROPERTY(int listPictureSize READ listPictureSize NOTIFY listStyleChanged)
    Q_PROPERTY(double listIndentWidth READ listIndentWidth NOTIFY listStyleChanged)
    Q_PROPERTY(QList<int> listLinePositions READ listLinePositions NOTIFY listLinesChanged)
    // A long paste is being taken in: the view holds the taps and keys on the text until it is.
    Q_PROPERTY(bool takingPaste READ takingPaste NOTIFY takingPasteChanged)

public:
    // Where the attributes are kept on the formats.
    static constexpr int attributesProperty = QTextFormat::UserProperty + 1;     // inline: compact JSON
    static constexpr int embedProperty = QTextFormat::UserProperty + 2;          // the embed's JSON
    static constexpr int lineAttributesProperty = QTextFormat::UserProperty + 3; // the line break's
    // On a block whose line goes on in the next block: no line break of the content ends it.
    static constexpr int continuedProperty = QTextFormat::UserProperty + 4;
    // Read-only, a line longer than this goes into the document in parts of about this many
    // characters, each a block of its own: a view lays out a block whole, so one very long line
    // would cost it time and memory by its whole length on every change. Each part starts a new
    // line on screen, so it is set far above any paragraph a diary holds.
    static constexpr int longLinePart = 20000;

    explicit RichTextController(QObject* parent = nullptr);
    ~RichTextController() override;

    // The document edited now: the view's while attached, else the controller's own.
    QTextDocument* document() const { return m_doc; }
    bool isAttached() const;
    // Takes over the view's document with the current content; detaching keeps what it held.
    Q_INVOKABLE void attach(QQuickTextDocument* view);
    Q_INVOKABLE void detach();

    // Replaces the content; kept off the undo stack. A content without a final line break gets one.
    // The whole-text style ends as formatText over the whole text with each key in turn would
    // leave it, in one pass.
    using StyleAttributes = std::vector<std::pair<std::string, std::string>>;
    void load(const Delta& delta, const StyleAttributes& wholeTextStyle = {});
    // As load, but while a view shows the document only the lines up to the first line break at
    // or after `characters` go in at once; the rest follows once the view has drawn its first
    // frame. Everything that reads or edits the content, and leaving read-only, completes it
    // first; length() and hasText() count the rest.
    void loadFirstPart(const Delta& delta, const StyleAttributes& wholeTextStyle, int characters);
    Q_INVOKABLE void completeLoading();
    // Runs program steps (loading, styling) as one change of the document, kept off the undo
    // stack: a view showing it lays it out once.
    void asOneChange(const std::function<void()>& steps);
    // The content as operations.
    Delta delta() const;
    // The same content as compact JSON, written straight from the document (what is saved).
    std::string contentJson() const;
    // In caret units, the final line break included (and, read-only, the breaks between the parts
    // of a long line).
    int length() const;
    // A position of the document as it will be once editable: without the parts' breaks before it.
    int editablePosition(int position) const;
    // Whether the text holds more than blanks and embeds (delta().plainText() is not empty).
    bool hasText() const;

    // Edits as the user makes them: inserted text takes the format before it (or the line's at a
    // line start), a line break keeps the line's attributes on both parts.
    void insertText(int index, const QString& text);
    // Inline keys go to the text of the range (never to line breaks) and to the lines it touches
    // as their typing format; line keys ("align", "list") go to the lines the range touches.
    // An empty value removes the key. Kept off the undo stack.
    void formatText(int index, int length, std::string_view key, const std::string& jsonValue);
    Q_INVOKABLE void formatTextValue(int index, int length, const QString& key, const QString& textValue);
    // Removes "list" from the caret's line.
    Q_INVOKABLE void clearList();

    // Caret and selection; a position below 0 is 0, beyond the end the end.
    Q_INVOKABLE void setSelection(int base, int extent);
    int selectionStart() const { return qMin(m_base, m_extent); }
    int selectionEnd() const { return qMax(m_base, m_extent); }
    bool caretInList() const { return m_caretInList; }
    // The attributes in effect at the caret (its line's and the text's before it).
    DeltaAttributes styleAtCaret() const;

    // The entry's style: sizes and line heights follow the font style; list pictures replace
    // numbers. Visual formats are recomputed at once.
    void setFontStyle(FontStyleType fontStyle);
    void setListPicture(const QUrl& picture, bool keepsColors, int size);
    QUrl listPicture() const { return m_listPicture; }
    bool listPictureKeepsColors() const { return m_listPictureKeepsColors; }
    int listPictureSize() const { return m_listPictureSize; }
    // The indent of the list lines, where their picture goes.
    double listIndentWidth() const { return m_doc->indentWidth(); }
    // Start positions of the list lines (for the picture overlay).
    QList<int> listLinePositions() const;

    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // The view's hooks. Copy sends its event only for a selection; paste is ignored while
    // read-only, and otherwise sends its event before reading the clipboard, then inserts its
    // plain text with the formats at the caret: a long text a piece at a time while a window
    // shows the document, which everything that reads or edits the content completes first.
    Q_INVOKABLE void copy(int selectionStart, int selectionEnd, const QString& cause);
    Q_INVOKABLE void paste(int selectionStart, int selectionEnd, const QString& cause);
    bool takingPaste() const;
    // A plain line break at the caret (also for Shift+Enter).
    Q_INVOKABLE void insertLineBreak(int selectionStart, int selectionEnd);
    // Opens a link outside the app; a link that cannot be opened is an unhandled failure.
    Q_INVOKABLE void launchUrl(const QString& link);
    // Tests put a recorder here.
    std::function<bool(const QUrl&)> urlLauncher;

    // The "color" attribute's value: "#" and the ARGB value in lower-case hexadecimal.
    static QString colorAttribute(const QColor& color);
    // The body sizes of the "size" values in a font style.
    static int pixelSizeOf(FontSizeType size, FontStyleType fontStyle);
    static double lineHeightOf(FontStyleType fontStyle); // 0: the font's own

Q_SIGNALS:
    // Any change of the content or the caret.
    void changed();
    // An edit of the content (typing, pasting, formatting), after its `changed`; loading the
    // content and moving the caret are none.
    void edited();
    void readOnlyChanged();
    void listStyleChanged();
    void listLinesChanged();
    void takingPasteChanged();

private:
    void setDocument(QTextDocument* doc);
    // The content whole: the lines still to load and the rest of a paste in.
    void complete() const;
    // Before an edit: all of the content in, each long line one block again.
    void makeEditable();
    void joinLongLines();
    // The content's text between two positions, a line break for each break between lines.
    QString textBetween(int from, int to) const;
    static QString styledAttributes(DeltaAttributes attributes, const StyleAttributes& style, bool line);
    void insertOps(QTextCursor& cursor, const std::vector<DeltaOp>& ops, const StyleAttributes& style);
    void completeWith(const Delta& rest, const StyleAttributes& wholeTextStyle);
    void moveTo(QTextDocument* doc);
    void onContentsChange();
    void updateCaretState();
    // Programmatic changes: no undo record, no change notification per step.
    template <typename F> void quietly(F&& change);
    QTextCharFormat charFormatFor(const QString& attributesJson, const QString& embedJson = {}) const;
    QTextBlockFormat blockFormatFor(const QTextBlockFormat& base, const QString& attributesJson) const;
    void restyle();
    void relist();
    void replaceSelection(int start, int end, const QString& text);
    const DeltaAttributes& attributesOf(const QString& json) const;
    QString attributesText(const QTextFormat& format, int property) const;

    QTextDocument* m_own = nullptr;
    PasteIntake* m_intake = nullptr;
    QPointer<QTextDocument> m_doc;
    QPointer<QQuickTextDocument> m_view;
    int m_base = 0;
    int m_extent = 0;
    bool m_caretInList = false;
    bool m_readOnly = false;
    bool m_quiet = false;
    // Some long line is held in parts.
    bool m_partedLines = false;
    int m_blockCount = 0;
    // The content still to go in after the first part, and its style.
    Delta m_rest;
    int m_restLength = 0;
    StyleAttributes m_restStyle;
    // Inside asOneChange: list signals wait for its end.
    int m_batch = 0;
    bool m_listStyleDue = false;
    bool m_listLinesDue = false;
    FontStyleType m_fontStyle = FontStyleType::base;
    QUrl m_listPicture;
    bool m_listPictureKeepsColors = false;
    int m_listPictureSize = 18;
    mutable QHash<QString, DeltaAttributes> m_attributes;
    mutable QHash<QString, QTextCharFormat> m_charFormats;
};

} // namespace diary
