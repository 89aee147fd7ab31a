/*
 * Keeps a note's rich text in a QTextDocument and converts it to and from Delta operations. The
 * attributes of a run or line are stored as JSON in a property of its Qt format; the look is
 * derived from that JSON and the entry's font style, and delta() and contentJson() read it back.
 * Changes by program run inside quietly(), typed ones arrive through onContentsChange(). Part of
 * the content may still be on its way in, after a load in two parts or a long paste, so exporting
 * and editing complete it first.
 */
#include "rich_text_controller.h"

#include "paste_intake.h"

#include "analytics/analytics_events.h"
#include "service/analytics_service.h"
#include "service/font_styles.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickTextDocument>
#include <QQuickWindow>
#include <QTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <async/error_sink.h>
#include <async/errors.h>
#include <async/spawn.h>
#include <utility>

namespace diary {

namespace {

// These keys belong to a whole line and are stored on its block format; every other key is stored
// on the characters and on the line's typing format.
bool isLineKey(std::string_view key) {
    return key == "align" || key == "list";
}

QString jsonOf(const DeltaAttributes& attributes) {
    return attributes.isEmpty() ? QString() : QString::fromStdString(attributes.toJson());
}

// "#" and the ARGB value in hexadecimal.
std::optional<QColor> colorOf(const QString& value) {
    if (!value.startsWith(u'#'))
        return std::nullopt;
    bool ok = false;
    const uint argb = value.mid(1).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Up to six digits carry no alpha and are made opaque: "#ff0000" becomes 0xffff0000, while
    // "#80ff0000" keeps its alpha of 0x80.
    return QColor::fromRgba(value.size() <= 7 ? (argb | 0xFF000000u) : argb);
}

// A fragment's slice of the range being formatted.
struct Slice {
    // Half open: `end` is the position after the last character. Slices are gathered before any is
    // reformatted, because setting formats splits and merges the fragments being iterated over.
    int start;
    int end;
    QString attributes;
    QString embed;
};

} // namespace

// Numbers have no picture, and relist() numbers the lines itself while the list picture is empty.
// Three kinds have one picture for each theme; the rest share a single file between both.
std::optional<QString> listTypePicture(ListType type, bool dark) {
    const QString folder = QStringLiteral("assets/note_screen/features/lists/");
    switch (type) {
    case ListType::number:
        return std::nullopt;
    case ListType::point:
        return folder + QStringLiteral("bullet.svg");
    case ListType::heart:
    case ListType::cherry:
    case ListType::strawberry:
        return folder + nameOf(type) + (dark ? QStringLiteral("_dark.svg") : QStringLiteral("_light.svg"));
    default:
        return folder + nameOf(type) + QStringLiteral(".svg");
    }
}

bool listTypeKeepsColors(ListType type) {
    return type == ListType::heart || type == ListType::cherry || type == ListType::strawberry;
}

// The controller starts on a document of its own, so it can be loaded and edited before a view is
// attached. The document has to be set before load(), which writes into it.
RichTextController::RichTextController(QObject* parent)
    : QObject(parent)
    , m_own(new QTextDocument(this))
    , m_intake(new PasteIntake(this)) {
    connect(m_intake, &PasteIntake::runningChanged, this, &RichTextController::takingPasteChanged);
    setDocument(m_own);
    load(Delta());
}

RichTextController::~RichTextController() = default;

// Runs a change without treating it as the user's. Calls may nest: the flag is put back to what it
// was, and only the outermost call refreshes the caret state and emits changed(). Callers that
// count as edits, such as formatText(), emit edited() themselves.
template <typename F> void RichTextController::quietly(F&& change) {
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    // Loading and formatting by program are no user edits: they never reach the undo stack.
    const bool undo = m_doc->isUndoRedoEnabled();
    // Turning undo off also clears the document's undo stack, so steps the user could take back
    // before this call are gone after it.
    m_doc->setUndoRedoEnabled(false);
    change();
    m_doc->setUndoRedoEnabled(undo);
    m_quiet = wasQuiet;
    if (!wasQuiet) {
        updateCaretState();
        Q_EMIT changed();
    }
}

// The old document is disconnected first, or its later changes would still be taken for edits of
// the current one.
void RichTextController::setDocument(QTextDocument* doc) {
    if (m_doc)
        disconnect(m_doc, nullptr, this, nullptr);
    m_doc = doc;
    connect(m_doc, &QTextDocument::contentsChanged, this, &RichTextController::onContentsChange);
}

bool RichTextController::isAttached() const {
    return !m_view.isNull();
}

void RichTextController::attach(QQuickTextDocument* view) {
    if (!view || view == m_view)
        return;
    m_view = view;
    // The text area's caret starts with a character format of its own, which would override the
    // typing format of the line it stands in; a reset document drops it. The area is taken over
    // empty, so this costs nothing.
    if (view->textDocument()->isEmpty())
        view->textDocument()->clear();
    moveTo(view->textDocument());
}

// The content moves back into the controller's own document, so it stays readable and editable
// without a view.
void RichTextController::detach() {
    if (!m_view)
        return;
    m_view = nullptr;
    moveTo(m_own);
}

void RichTextController::moveTo(QTextDocument* doc) {
    // What is still to come belongs in the old document, so it has to go in before the content is
    // copied out of it.
    complete();
    // The content and what each line types in (the whole-text style applied before the view came).
    const Delta content = delta();
    // A Delta describes text and line breaks but not what an empty line would be typed in, so the
    // typing attributes are carried over separately, one entry per block.
    std::vector<QString> typing;
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next())
        typing.push_back(block.charFormat().stringProperty(attributesProperty));
    setDocument(doc);
    asOneChange([&] {
        load(content);
        QTextCursor cursor(m_doc);
        std::size_t i = 0;
        // Lines are matched by order, and the index check ends the walk if the new document has
        // more blocks than the old one had.
        for (QTextBlock block = m_doc->begin(); block.isValid() && i < typing.size();
             block = block.next(), ++i) {
            if (typing[i].isEmpty())
                continue;
            cursor.setPosition(block.position());
            cursor.setBlockCharFormat(charFormatFor(typing[i]));
        }
    });
}

// Bundles several steps into a single edit of the document. While the batch count is above zero,
// relist() and setListPicture() only note that their signals are due; the outermost call sends
// them after the edit is closed, each at most once.
void RichTextController::asOneChange(const std::function<void()>& steps) {
    quietly([&] {
        QTextCursor cursor(m_doc);
        cursor.beginEditBlock();
        ++m_batch;
        steps();
        --m_batch;
        // The view lays the document out once, here; only then may the list overlay ask it where
        // the lines are.
        cursor.endEditBlock();
    });
    if (m_batch == 0) {
        if (std::exchange(m_listStyleDue, false))
            Q_EMIT listStyleChanged();
        if (std::exchange(m_listLinesDue, false))
            Q_EMIT listLinesChanged();
    }
}

// ---- formats

const DeltaAttributes& RichTextController::attributesOf(const QString& json) const {
    static const DeltaAttributes none;
    if (json.isEmpty())
        return none;
    // Parsed attributes are cached by their JSON text. The reference points into that cache, so a
    // caller that wants to change the attributes, or hold them across another lookup, takes a
    // copy.
    auto it = m_attributes.constFind(json);
    if (it == m_attributes.constEnd())
        it = m_attributes.insert(json, DeltaAttributes::fromJson(json.toStdString()));
    return *it;
}

QString RichTextController::attributesText(const QTextFormat& format, int property) const {
    return format.stringProperty(property);
}

// Alpha comes first: opaque red gives "#ffff0000", which colorOf() reads back as it stands because
// it has more than six digits.
QString RichTextController::colorAttribute(const QColor& color) {
    return u'#' + QString::number(color.rgba(), 16);
}

// h1, h2 and the rest give 20, 18 and 16, and caveat adds 2: h2 in caveat is drawn at 20.
int RichTextController::pixelSizeOf(FontSizeType size, FontStyleType fontStyle) {
    const int base = size == FontSizeType::h1 ? 20 : size == FontSizeType::h2 ? 18 : 16;
    return fontStyle == FontStyleType::caveat ? base + 2 : base;
}

// A factor of the natural line height. 0 means the style has none, and blockFormatFor() then sets
// single height.
double RichTextController::lineHeightOf(FontStyleType fontStyle) {
    switch (fontStyle) {
    case FontStyleType::lora:
    case FontStyleType::special:
        return 1.4;
    case FontStyleType::gloria:
        return 1.6;
    case FontStyleType::berkshire:
        return 1.5;
    default:
        return 0;
    }
}

QTextCharFormat RichTextController::charFormatFor(const QString& attributesJson,
                                                  const QString& embedJson) const {
    // The separator keeps the two JSON texts apart in the key. The result also depends on the
    // entry's font style, through the pixel size, which is why restyle() has to empty this cache.
    const QString cacheKey = embedJson.isEmpty() ? attributesJson : attributesJson + QChar(0x1F) + embedJson;
    if (const auto it = m_charFormats.constFind(cacheKey); it != m_charFormats.constEnd())
        return *it;
    // The JSON itself is stored next to the look derived from it. Export reads just the stored
    // JSON, so a format set without it would be drawn but not saved.
    QTextCharFormat format;
    if (!attributesJson.isEmpty())
        format.setProperty(attributesProperty, attributesJson);
    if (!embedJson.isEmpty())
        format.setProperty(embedProperty, embedJson);
    const DeltaAttributes& attributes = attributesOf(attributesJson);
    if (const QString font = attributes.text("font"); !font.isEmpty()) {
        const FontFace face = NoteFontStyle::faceOf(font);
        format.setFontFamilies(QStringList{face.family});
        format.setFontWeight(face.weight);
        format.setFontItalic(face.italic);
    }
    // Without a size attribute no pixel size is set, and the text takes the document's default.
    if (const QString size = attributes.text("size"); !size.isEmpty()) {
        const FontSizeType type = size == u"huge"    ? FontSizeType::h1
                                  : size == u"small" ? FontSizeType::h3
                                                     : FontSizeType::h2;
        format.setProperty(QTextFormat::FontPixelSize, pixelSizeOf(type, m_fontStyle));
    }
    if (const auto color = colorOf(attributes.text("color")))
        format.setForeground(*color);
    if (const QString link = attributes.text("link"); !link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(link);
        format.setFontUnderline(true);
    }
    m_charFormats.insert(cacheKey, format);
    return format;
}

QTextBlockFormat RichTextController::blockFormatFor(const QTextBlockFormat& base,
                                                    const QString& attributesJson) const {
    // Starts from the block's present format, so properties not dealt with here, such as the mark
    // on a part of a long line, survive.
    QTextBlockFormat format = base;
    if (attributesJson.isEmpty())
        format.clearProperty(lineAttributesProperty);
    else
        format.setProperty(lineAttributesProperty, attributesJson);
    const DeltaAttributes& attributes = attributesOf(attributesJson);
    const QString align = attributes.text("align");
    // Qt mirrors plain left and right in right-to-left paragraphs; the absolute flag keeps the
    // text on the side the attribute names.
    format.setAlignment(align == u"center"  ? Qt::AlignHCenter
                        : align == u"right" ? (Qt::AlignRight | Qt::AlignAbsolute)
                                            : (Qt::AlignLeft | Qt::AlignAbsolute));
    // Qt takes a proportional height in percent: a factor of 1.4 becomes 140.
    if (const double height = lineHeightOf(m_fontStyle); height > 0)
        format.setLineHeight(height * 100, QTextBlockFormat::ProportionalHeight);
    else
        format.setLineHeight(100, QTextBlockFormat::SingleHeight);
    if (!attributes.contains("list")) {
        // The object index ties a block to its QTextList. Without clearing it, a line whose "list"
        // key is gone would still be an item there.
        format.clearProperty(QTextFormat::ObjectIndex);
        format.setIndent(0);
    }
    return format;
}

// ---- content

void RichTextController::load(const Delta& delta, const StyleAttributes& wholeTextStyle) {
    // Pieces of a running paste and the rest of an earlier load belong to the content being
    // replaced, so both are dropped before the new content goes in.
    m_intake->cancel();
    m_rest = {};
    m_partedLines = false;
    quietly([&] {
        QTextCursor cursor(m_doc);
        // One edit for the whole content: the document settles once, not after every insert. The
        // old content goes through the cursor too, so that a view showing the document sees one
        // ordinary change rather than a reset.
        cursor.beginEditBlock();
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        // Removing the text leaves one block that keeps its old line and typing formats. Both are
        // reset, or the first new line would start with them.
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setBlockCharFormat(charFormatFor(styledAttributes({}, wholeTextStyle, false)));
        insertOps(cursor, delta.ops(), wholeTextStyle);
        cursor.endEditBlock();
        relist();
    });
    // Loaded content is no change of the user's, so the document starts out unmodified.
    m_doc->setModified(false);
}

QString RichTextController::styledAttributes(DeltaAttributes attributes, const StyleAttributes& style, bool line) {
    // The whole-text style as formatText over everything would set it: inline keys on the text
    // and on each line's typing format, line keys on the lines. A stored face stays: the style's
    // face is on every run already but a template's questions, which keep their semi-bold one.
    for (const auto& [key, value] : style)
        if (isLineKey(key) == line && !(key == "font" && attributes.contains("font")))
            attributes.set(key, value);
    return jsonOf(attributes);
}

// Writes the operations at the cursor. As in the Delta format, a line's attributes sit on its line
// break, so a line is formatted when its break is reached. `lastLineFormatted` tells at the end
// whether the last line still waits for that.
void RichTextController::insertOps(QTextCursor& cursor, const std::vector<DeltaOp>& ops, const StyleAttributes& style) {
    const QTextCharFormat typing = charFormatFor(styledAttributes({}, style, false));
    bool lastLineFormatted = false;
    // Read-only, a long line goes in as parts of about longLinePart characters, each ended after
    // a blank where there is one.
    const bool parted = m_readOnly;
    // A block's length includes its break. Counting what already stands in the cursor's line keeps
    // the part limit right when insertion does not start on an empty line.
    qsizetype lineLength = cursor.block().length() - 1;
    const auto insertRun = [&](QStringView text, const QTextCharFormat& format) {
        while (parted && lineLength + text.size() > longLinePart) {
            const qsizetype room = qMax<qsizetype>(0, longLinePart - lineLength);
            qsizetype cut = room;
            // Looks back for a blank over the later half of the room, and cuts at the full room if
            // there is none. With room for 100 characters the cut falls between 51 and 100, just
            // after the blank.
            for (qsizetype i = room; i > room / 2; --i)
                if (text.at(i - 1).isSpace()) {
                    cut = i;
                    break;
                }
            if (cut > 0)
                cursor.insertText(text.left(cut).toString(), format);
            // The mark says that this block's break is not part of the text. Export and copying
            // leave it out, and joinLongLines() removes it.
            QTextBlockFormat continued = cursor.blockFormat();
            continued.setProperty(continuedProperty, true);
            cursor.setBlockFormat(continued);
            cursor.insertBlock(QTextBlockFormat(), typing);
            m_partedLines = true;
            lineLength = 0;
            text = text.mid(cut);
        }
        if (!text.isEmpty())
            cursor.insertText(text.toString(), format);
        lineLength += text.size();
    };
    // A line's format goes to each of its parts.
    const auto formatLine = [&](const QTextBlockFormat& format) {
        cursor.setBlockFormat(format);
        QTextBlockFormat continued = format;
        continued.setProperty(continuedProperty, true);
        // The earlier parts were inserted before the line's attributes were known, so they are
        // formatted now, going back to the first block without the mark. They get the mark again
        // because setting the format replaces the old one.
        for (QTextBlock part = cursor.block().previous();
             part.isValid() && part.blockFormat().boolProperty(continuedProperty); part = part.previous())
            QTextCursor(part).setBlockFormat(continued);
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const DeltaOp& op = ops[i];
        const QString attributes = styledAttributes(op.attributes, style, false);
        if (op.isEmbed()) {
            // An embed takes one object character in the text; its JSON travels in the character's
            // format, from which export restores it.
            cursor.insertText(QString(QChar(embedCharacter)),
                              charFormatFor(attributes, QString::fromStdString(op.embed)));
            ++lineLength;
            lastLineFormatted = false;
            continue;
        }
        const QTextCharFormat format = charFormatFor(attributes);
        qsizetype from = 0;
        for (;;) {
            const qsizetype lineBreak = op.text.indexOf(u'\n', from);
            if (lineBreak < 0) {
                if (from < op.text.size()) {
                    insertRun(QStringView(op.text).mid(from), format);
                    lastLineFormatted = false;
                }
                break;
            }
            if (lineBreak > from)
                insertRun(QStringView(op.text).mid(from, lineBreak - from), format);
            formatLine(blockFormatFor(QTextBlockFormat(), styledAttributes(op.attributes, style, true)));
            lastLineFormatted = true;
            // A document already ends in a break of its own, which stands for the last one of the
            // content. "a\nb\n" therefore makes two blocks; inserting another here would add an
            // empty line with every load.
            if (i + 1 == ops.size() && lineBreak + 1 == op.text.size())
                break; // the document's own final line break
            cursor.insertBlock(QTextBlockFormat(), typing);
            lineLength = 0;
            lastLineFormatted = false;
            from = lineBreak + 1;
        }
    }
    // The final line break that the content lacked takes the style's line keys.
    if (!lastLineFormatted && !style.empty())
        formatLine(blockFormatFor(QTextBlockFormat(), styledAttributes({}, style, true)));
}

void RichTextController::loadFirstPart(const Delta& delta, const StyleAttributes& wholeTextStyle, int characters) {
    // Split after the first line break at or beyond `characters`.
    std::vector<DeltaOp> head;
    std::vector<DeltaOp> rest;
    qsizetype count = 0;
    bool split = false;
    for (const DeltaOp& op : delta.ops()) {
        if (split) {
            rest.push_back(op);
            continue;
        }
        if (!op.isEmbed()) {
            // The search starts at what is left of `characters` inside this operation. With 10
            // wanted and 7 counted so far, it starts at index 3.
            const qsizetype lineBreak = op.text.indexOf(u'\n', qMax<qsizetype>(0, characters - count));
            if (lineBreak >= 0) {
                split = true;
                head.push_back({op.text.left(lineBreak + 1), {}, op.attributes});
                // A break at the very end of an operation leaves nothing of it for the rest.
                if (lineBreak + 1 < op.text.size())
                    rest.push_back({op.text.mid(lineBreak + 1), {}, op.attributes});
                continue;
            }
        }
        head.push_back(op);
        count += op.length();
    }
    // With nothing left over, or no view to show a first part in, the content goes in whole.
    if (rest.empty() || !isAttached())
        return load(delta, wholeTextStyle);
    // load() drops any waiting rest, so the new rest can be stored only after it.
    load(Delta(std::move(head)), wholeTextStyle);
    m_rest = Delta(std::move(rest));
    m_restLength = int(m_rest.length());
    m_restStyle = wholeTextStyle;
    // The rest once the first part is on screen; later at the latest, should no frame come.
    auto* area = qobject_cast<QQuickItem*>(m_view->parent());
    if (QQuickWindow* window = area ? area->window() : nullptr)
        connect(window, &QQuickWindow::afterRendering, this, &RichTextController::completeLoading,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    // Both the frame and this timer may call completeLoading(); the later call finds no rest and
    // does nothing.
    QTimer::singleShot(500, this, &RichTextController::completeLoading);
}

void RichTextController::completeWith(const Delta& rest, const StyleAttributes& wholeTextStyle) {
    if (rest.isEmpty())
        return;
    quietly([&] {
        QTextCursor cursor(m_doc);
        cursor.beginEditBlock();
        cursor.movePosition(QTextCursor::End);
        // The first part ended with a line break that became the document's own end, so the rest
        // has to open a new line.
        cursor.insertBlock(QTextBlockFormat(), charFormatFor(styledAttributes({}, wholeTextStyle, false)));
        insertOps(cursor, rest.ops(), wholeTextStyle);
        cursor.endEditBlock();
        relist();
    });
    m_doc->setModified(false);
}

// Const, so that readers such as delta() can call it: it brings in content that already belongs to
// the note. It does change the document and emits signals, which callers have to expect.
void RichTextController::complete() const {
    auto* self = const_cast<RichTextController*>(this);
    self->completeLoading();
    self->m_intake->finish();
}

void RichTextController::completeLoading() {
    if (m_rest.isEmpty())
        return;
    // The rest is taken out before it is inserted. Inserting emits changed(), and a listener that
    // asks for delta() then would otherwise insert the same rest a second time.
    const Delta rest = std::exchange(m_rest, {});
    m_restLength = 0;
    completeWith(rest, m_restStyle);
}

// Rebuilds the operations from the attributes stored in the formats, not from how the text looks.
// Two pasted or typed runs with the same stored JSON thus give the same attributes.
Delta RichTextController::delta() const {
    complete();
    Delta out;
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const DeltaAttributes& attributes = attributesOf(format.stringProperty(attributesProperty));
            const QString embed = format.stringProperty(embedProperty);
            const QString text = fragment.text();
            if (embed.isEmpty()) {
                out.insert(text, attributes);
                continue;
            }
            // Text typed next to an embed takes its format; only the object character is the embed.
            qsizetype from = 0;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text.at(i) != QChar(embedCharacter))
                    continue;
                out.insert(text.mid(from, i - from), attributes);
                out.insertEmbed(embed.toStdString(), attributes);
                from = i + 1;
            }
            out.insert(text.mid(from), attributes);
        }
        // A part of a long line adds no break, so the line comes out in one piece, as it was
        // loaded.
        if (!block.blockFormat().boolProperty(continuedProperty))
            out.insert(QStringLiteral("\n"),
                       attributesOf(block.blockFormat().stringProperty(lineAttributesProperty)));
    }
    return out;
}

// Gives the content as JSON text without building a Delta. It walks the blocks in the same way as
// delta(), so a change to how embeds or line parts are handled has to be made in both.
std::string RichTextController::contentJson() const {
    complete();
    // The attributes of every format in use, once per export, by the formats' indices.
    const QList<QTextFormat> formats = m_doc->allFormats();
    std::vector<std::string> attributesByFormat(formats.size());
    std::vector<std::string> embedByFormat(formats.size());
    for (qsizetype i = 0; i < formats.size(); ++i) {
        const QTextFormat& format = formats.at(i);
        // Line attributes are stored under a property of their own, so the kind of format decides
        // which one is read.
        const QString attributes =
            format.stringProperty(format.isBlockFormat() ? lineAttributesProperty : attributesProperty);
        if (!attributes.isEmpty())
            attributesByFormat[i] = attributes.toStdString();
        if (const QString embed = format.stringProperty(embedProperty); !embed.isEmpty())
            embedByFormat[i] = embed.toStdString();
    }

    std::string out = "[";
    QString text;
    const std::string* textAttributes = nullptr;
    const auto writeOp = [&out](const auto& writeInsert, const std::string& attributes) {
        // More than the opening bracket means that an operation has been written, and a comma is
        // due.
        if (out.size() > 1)
            out += ',';
        out += "{\"insert\":";
        writeInsert();
        if (!attributes.empty()) {
            out += ",\"attributes\":";
            out += attributes;
        }
        out += '}';
    };
    const auto flush = [&] {
        if (!text.isEmpty())
            writeOp([&] { appendJsonString(out, text); }, *textAttributes);
        text.clear();
    };
    // Text merges with the text before it when their attributes are equal.
    const auto addText = [&](QStringView part, const std::string& attributes) {
        if (part.isEmpty())
            return;
        // Runs are split in the document wherever formats differ. Comparing the attribute text
        // joins neighbours again: two plain runs "Hel" and "lo" leave as one "Hello".
        if (!text.isEmpty() && *textAttributes != attributes)
            flush();
        text += part;
        // Points into the vectors filled above, which no longer grow, so the pointer stays valid
        // until the text is written.
        textAttributes = &attributes;
    };
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int index = fragment.charFormatIndex();
            const std::string& attributes = attributesByFormat[index];
            const QString fragmentText = fragment.text();
            if (embedByFormat[index].empty()) {
                addText(fragmentText, attributes);
                continue;
            }
            qsizetype from = 0;
            for (qsizetype i = 0; i < fragmentText.size(); ++i) {
                if (fragmentText.at(i) != QChar(embedCharacter))
                    continue;
                addText(QStringView(fragmentText).mid(from, i - from), attributes);
                // Waiting text is written before the embed, or the two would change places.
                flush();
                writeOp([&] { out += embedByFormat[index]; }, attributes);
                from = i + 1;
            }
            addText(QStringView(fragmentText).mid(from), attributes);
        }
        if (!block.blockFormat().boolProperty(continuedProperty))
            addText(u"\n", attributesByFormat[block.blockFormatIndex()]);
    }
    flush();
    out += ']';
    return out;
}

// Counts the final line break and the part of the content that has not been inserted yet. An empty
// text has length 1, and the last place for a caret is length() - 1.
int RichTextController::length() const {
    return m_doc->characterCount() + m_restLength;
}

// Converts a position in a document with parted lines to the one it will have once they are
// joined, by taking off one for every artificial break before it. After a first part of 1000
// characters, position 1500 becomes 1499. Call it before makeEditable(), after which positions are
// returned unchanged.
int RichTextController::editablePosition(int position) const {
    if (!m_partedLines)
        return position;
    int breaks = 0;
    for (QTextBlock block = m_doc->begin(); block.isValid() && block.position() + block.length() <= position;
         block = block.next())
        breaks += block.blockFormat().boolProperty(continuedProperty);
    return position - breaks;
}

void RichTextController::makeEditable() {
    // Completing comes first, since the rest of a load may bring in parted lines of its own.
    complete();
    joinLongLines();
}

void RichTextController::joinLongLines() {
    // The flag is cleared on the way in, so texts without parts, and later calls, skip the walk
    // over the document.
    if (!std::exchange(m_partedLines, false))
        return;
    quietly([this] {
        QTextCursor cursor(m_doc);
        cursor.beginEditBlock();
        for (QTextBlock block = m_doc->begin(); block.isValid();) {
            if (!block.blockFormat().boolProperty(continuedProperty) || !block.next().isValid()) {
                block = block.next();
                continue;
            }
            // The break between two parts goes; the joined line keeps the later part's format.
            const QTextBlockFormat later = block.next().blockFormat();
            const int at = block.position() + block.length() - 1;
            // Selection ends behind the removed break move back by one with the text; one standing
            // exactly at the break stays.
            m_base -= m_base > at;
            m_extent -= m_extent > at;
            cursor.setPosition(at);
            cursor.deleteChar();
            cursor.setBlockFormat(later);
            // The joined block is looked up again and not skipped: if the later part is marked
            // too, the next round joins the part after it.
            block = m_doc->findBlock(at);
        }
        // The last block has nothing to join. A mark left on it would make export drop the final
        // line break.
        QTextBlockFormat last = m_doc->lastBlock().blockFormat();
        if (last.hasProperty(continuedProperty)) {
            last.clearProperty(continuedProperty);
            cursor.movePosition(QTextCursor::End);
            cursor.setBlockFormat(last);
        }
        cursor.endEditBlock();
        relist();
    });
}

// Takes in the breaks that lie inside the range, except those between parts of a long line. With
// the lines "ab" and "cd", the range 1 to 4 gives "b", a break and "c".
QString RichTextController::textBetween(int from, int to) const {
    QString text;
    for (QTextBlock block = m_doc->findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        const int end = block.position() + block.length() - 1; // the block's break
        const int start = qMax(from, block.position());
        if (qMin(to, end) > start)
            text += block.text().mid(start - block.position(), qMin(to, end) - start);
        if (end < to && !block.blockFormat().boolProperty(continuedProperty))
            text += u'\n';
    }
    return text;
}

bool RichTextController::hasText() const {
    // Read on every change of the view: stops at the first visible character.
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next())
        for (QChar c : block.text())
            if (c != QChar(embedCharacter) && !isTrailingWhitespace(c))
                return true;
    // Content not inserted yet counts too, so a note whose first part is blank is not taken for
    // empty.
    return !m_rest.plainText().isEmpty();
}

void RichTextController::insertText(int index, const QString& text) {
    makeEditable();
    QTextCursor cursor(m_doc);
    // The last place allowed is before the final line break, so appended text stays inside the
    // last line.
    cursor.setPosition(std::clamp(index, 0, length() - 1));
    // Not wrapped in quietly(): the insertion goes through onContentsChange() as an edit and can
    // be undone.
    cursor.insertText(text);
}

void RichTextController::formatTextValue(int index, int length, const QString& key,
                                         const QString& textValue) {
    formatText(index, length, key.toStdString(), textValue.isEmpty() ? std::string() : jsonString(textValue));
}

void RichTextController::formatText(int index, int count, std::string_view key,
                                    const std::string& jsonValue) {
    makeEditable();
    const int start = std::clamp(index, 0, length() - 1);
    const int end = std::clamp(index + qMax(count, 0), start, length());
    // An inline key needs characters to apply to. A line key goes on even with an empty range and
    // formats the line at `index`.
    if (!isLineKey(key) && end == start)
        return;
    quietly([&] {
        QTextCursor cursor(m_doc);
        cursor.beginEditBlock();
        const QTextBlock first = m_doc->findBlock(start);
        // The line is found from the last character inside the range. With "ab" and "cd" on two
        // lines, the range 0 to 3 ends after the first break and leaves the second line alone.
        const QTextBlock last = m_doc->findBlock(qMax(start, end - 1));
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            if (isLineKey(key)) {
                // A copy, since the original is the shared cache entry for that JSON.
                DeltaAttributes attributes =
                    attributesOf(block.blockFormat().stringProperty(lineAttributesProperty));
                attributes.set(key, jsonValue);
                cursor.setPosition(block.position());
                cursor.setBlockFormat(blockFormatFor(block.blockFormat(), jsonOf(attributes)));
            } else {
                std::vector<Slice> slices;
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    const int from = qMax(start, fragment.position());
                    const int to = qMin(end, fragment.position() + fragment.length());
                    if (from < to)
                        slices.push_back({from, to, fragment.charFormat().stringProperty(attributesProperty),
                                          fragment.charFormat().stringProperty(embedProperty)});
                }
                for (const Slice& slice : slices) {
                    DeltaAttributes attributes = attributesOf(slice.attributes);
                    attributes.set(key, jsonValue);
                    cursor.setPosition(slice.start);
                    cursor.setPosition(slice.end, QTextCursor::KeepAnchor);
                    // The embed JSON is passed on, or an embed inside the range would lose its
                    // content when its format is replaced.
                    cursor.setCharFormat(charFormatFor(jsonOf(attributes), slice.embed));
                }
                // What the user types at the start of an empty line.
                DeltaAttributes typing = attributesOf(block.charFormat().stringProperty(attributesProperty));
                typing.set(key, jsonValue);
                cursor.setPosition(block.position());
                cursor.setBlockCharFormat(charFormatFor(jsonOf(typing)));
            }
            if (block == last)
                break;
        }
        if (key == "list")
            relist();
        cursor.endEditBlock();
    });
    // quietly() kept the change from onContentsChange(), so the edit is announced here.
    Q_EMIT edited();
}

void RichTextController::clearList() {
    // A length of 0 is enough for a line key: the line where the selection starts is formatted.
    formatText(selectionStart(), 0, "list", std::string());
}

// ---- caret

void RichTextController::setSelection(int base, int extent) {
    const int end = length() - 1;
    // The two ends are held apart and unsorted, so a selection made backwards keeps its direction.
    m_base = std::clamp(base, 0, end);
    m_extent = std::clamp(extent, 0, end);
    updateCaretState();
    Q_EMIT changed();
}

void RichTextController::updateCaretState() {
    const int end = length() - 1;
    // A change may have shortened the text, so both ends are drawn in before a block is looked up
    // with them.
    m_base = qMin(m_base, end);
    m_extent = qMin(m_extent, end);
    const QTextBlock block = m_doc->findBlock(selectionStart());
    m_caretInList = attributesOf(block.blockFormat().stringProperty(lineAttributesProperty)).contains("list");
}

DeltaAttributes RichTextController::styleAtCaret() const {
    complete();
    const QTextBlock block = m_doc->findBlock(selectionStart());
    DeltaAttributes style = attributesOf(block.blockFormat().stringProperty(lineAttributesProperty));
    QTextCursor cursor(m_doc);
    cursor.setPosition(selectionStart());
    // Inline attributes are laid over the line's. They come from the format at the caret: that of
    // the character before it or, on an empty line, the line's typing format.
    for (const auto& a : attributesOf(cursor.charFormat().stringProperty(attributesProperty)).list())
        style.set(a.key, a.value);
    return style;
}

void RichTextController::onContentsChange() {
    if (m_quiet)
        return;
    // A line break typed, pasted or removed can join or split list runs.
    const int blocks = m_doc->blockCount();
    // relist() walks the whole document, so typing within a line skips it. It also records the new
    // block count.
    if (blocks != m_blockCount) {
        // Part of the user's edit: one undo step takes back both.
        m_quiet = true;
        QTextCursor cursor(m_doc);
        cursor.joinPreviousEditBlock();
        relist();
        cursor.endEditBlock();
        m_quiet = false;
    }
    updateCaretState();
    Q_EMIT changed();
    Q_EMIT edited();
}

// ---- entry style and lists

void RichTextController::setFontStyle(FontStyleType fontStyle) {
    complete();
    if (fontStyle == m_fontStyle)
        return;
    // Set before restyle(), since sizes and line heights are worked out from it.
    m_fontStyle = fontStyle;
    restyle();
}

void RichTextController::setListPicture(const QUrl& picture, bool keepsColors, int size) {
    if (picture == m_listPicture && keepsColors == m_listPictureKeepsColors && size == m_listPictureSize)
        return;
    m_listPicture = picture;
    m_listPictureKeepsColors = keepsColors;
    m_listPictureSize = size;
    // Changing between numbers and a picture changes how list lines are built, so they are gone
    // through again.
    quietly([this] { relist(); });
    if (m_batch > 0)
        m_listStyleDue = true;
    else
        Q_EMIT listStyleChanged();
}

void RichTextController::restyle() {
    // Cached formats hold pixel sizes worked out for the previous font style.
    m_charFormats.clear();
    quietly([this] {
        QTextCursor cursor(m_doc);
        cursor.beginEditBlock();
        for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
            cursor.setPosition(block.position());
            // The stored attributes stay as they are; only the look derived from them is worked
            // out anew, here for the line and below for its typing format and its text.
            cursor.setBlockFormat(blockFormatFor(block.blockFormat(),
                                                 block.blockFormat().stringProperty(lineAttributesProperty)));
            cursor.setBlockCharFormat(charFormatFor(block.charFormat().stringProperty(attributesProperty)));
            std::vector<Slice> slices;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                slices.push_back({fragment.position(), fragment.position() + fragment.length(),
                                  fragment.charFormat().stringProperty(attributesProperty),
                                  fragment.charFormat().stringProperty(embedProperty)});
            }
            for (const Slice& slice : slices) {
                cursor.setPosition(slice.start);
                cursor.setPosition(slice.end, QTextCursor::KeepAnchor);
                cursor.setCharFormat(charFormatFor(slice.attributes, slice.embed));
            }
        }
        relist();
        cursor.endEditBlock();
    });
}

// Makes list membership and indent follow the "list" attribute of the lines. Numbered lines become
// items of Qt lists; with a picture set they are taken out of those and only indented.
void RichTextController::relist() {
    m_blockCount = m_doc->blockCount();
    // Picture kinds show no numbers: their lines are only indented, the overlay draws the marker.
    const bool numbered = m_listPicture.isEmpty();
    QTextListFormat listFormat;
    listFormat.setStyle(QTextListFormat::ListDecimal);
    listFormat.setIndent(1);
    QTextList* current = nullptr;
    QTextCursor cursor(m_doc);
    cursor.beginEditBlock();
    bool continues = false; // the block goes on with the line of the one before: not an item of its own
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
        const bool isList =
            attributesOf(block.blockFormat().stringProperty(lineAttributesProperty)).contains("list");
        QTextList* list = block.textList();
        // True when the block before this one was marked as continued. The same step stores this
        // block's own mark for the next round.
        const bool part = std::exchange(continues, block.blockFormat().boolProperty(continuedProperty));
        if (!isList || !numbered || part) {
            if (list)
                list->remove(block);
            const int indent = isList ? 1 : 0;
            // Taking a block out of a list can change its indent, so a removed block is written
            // again even where the indent looked right before.
            if (list || block.blockFormat().indent() != indent) {
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(indent);
                format.clearProperty(QTextFormat::ObjectIndex);
                cursor.setPosition(block.position());
                cursor.setBlockFormat(format);
            }
            // The later parts of a long line do not end the run, so the item after it goes on with
            // the next number. Any other line outside the list does.
            if (!part)
                current = nullptr;
            continue;
        }
        if (!current) {
            // Consecutive list lines share one list; a new run starts its numbering again.
            if (list && list->itemNumber(block) == 0) {
                current = list;
            } else {
                // The line either was in no list or stood further down in one. When the second of
                // three items stops being a list line, the third still belongs to the old list; a
                // new one makes it count from 1.
                cursor.setPosition(block.position());
                current = cursor.createList(listFormat);
            }
        } else if (list != current) {
            // Also joins two runs when the line between them becomes a list line: the items after
            // it move over to the first run's list.
            current->add(block);
        }
    }
    cursor.endEditBlock();
    if (m_batch > 0)
        m_listLinesDue = true;
    else
        Q_EMIT listLinesChanged();
}

// Gives the start of each list line once: later parts of a long line are left out, so they get no
// marker of their own.
QList<int> RichTextController::listLinePositions() const {
    QList<int> positions;
    bool continues = false;
    for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next())
        if (!std::exchange(continues, block.blockFormat().boolProperty(continuedProperty)) &&
            attributesOf(block.blockFormat().stringProperty(lineAttributesProperty)).contains("list"))
            positions.append(block.position());
    return positions;
}

// ---- the view's hooks

void RichTextController::setReadOnly(bool readOnly) {
    const bool changed = readOnly != m_readOnly;
    // Stored before makeEditable(), because insertOps() parts long lines while the text is
    // read-only; a rest still waiting now goes in with its lines whole.
    m_readOnly = readOnly;
    if (!readOnly)
        makeEditable();
    if (changed)
        Q_EMIT readOnlyChanged();
}

void RichTextController::copy(int selectionStart, int selectionEnd, const QString& cause) {
    complete();
    const int end = length() - 1;
    // The ends may come in either order and are held within the text, the final line break left
    // out.
    const int from = std::clamp(qMin(selectionStart, selectionEnd), 0, end);
    const int to = std::clamp(qMax(selectionStart, selectionEnd), 0, end);
    if (from == to)
        return;
    QString text = textBetween(from, to);
    // Embeds have no plain text form, so their object characters are taken out.
    text.remove(QChar(embedCharacter));
    platform::spawn(AnalyticsService::instance().trackEvent(CopyPasteEvents::copy(cause)));
    QGuiApplication::clipboard()->setText(text);
}

void RichTextController::paste(int selectionStart, int selectionEnd, const QString& cause) {
    if (m_readOnly)
        return;
    platform::spawn(AnalyticsService::instance().trackEvent(CopyPasteEvents::paste(cause)));
    // Plain text only: pasted formats would carry no attributes and vanish on saving.
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    auto* area = m_view ? qobject_cast<QQuickItem*>(m_view->parent()) : nullptr;
    QQuickWindow* window = area ? area->window() : nullptr;
    // Texts of up to one piece go in at once, and so does any text without a window to draw frames
    // between pieces.
    if (text.size() <= PasteIntake::pieceLength || !window)
        return replaceSelection(selectionStart, selectionEnd, text);
    // Taken in all at once, a long text holds the window still for seconds with no sign.
    makeEditable();
    // Read after makeEditable(), which finishes a paste still running and joins parted lines; both
    // change the length.
    const int last = length() - 1;
    QTextCursor cursor(m_doc);
    cursor.setPosition(std::clamp(qMin(selectionStart, selectionEnd), 0, last));
    cursor.setPosition(std::clamp(qMax(selectionStart, selectionEnd), 0, last), QTextCursor::KeepAnchor);
    // The cursor carries the selection, which the first inserted piece replaces.
    m_intake->start(cursor, text, window);
}

bool RichTextController::takingPaste() const {
    return m_intake->running();
}

void RichTextController::insertLineBreak(int selectionStart, int selectionEnd) {
    if (!m_readOnly)
        replaceSelection(selectionStart, selectionEnd, QStringLiteral("\n"));
}

void RichTextController::replaceSelection(int start, int end, const QString& text) {
    makeEditable();
    const int last = length() - 1;
    QTextCursor cursor(m_doc);
    cursor.setPosition(std::clamp(qMin(start, end), 0, last));
    cursor.setPosition(std::clamp(qMax(start, end), 0, last), QTextCursor::KeepAnchor);
    // Inserting at a cursor with a selection replaces it in the same step. The change takes the
    // user-edit path, so it can be undone and edited() follows.
    cursor.insertText(text);
}

void RichTextController::launchUrl(const QString& link) {
    const QUrl url(link);
    // A launcher, where one is set, takes the place of the desktop service. A link that does not
    // open is reported and not thrown, so the caller carries on.
    const bool opened = urlLauncher ? urlLauncher(url) : QDesktopServices::openUrl(url);
    if (!opened)
        platform::reportError(
            std::make_exception_ptr(platform::Exception("Could not launch " + link.toStdString())), true);
}

} // namespace diary

#include "moc_rich_text_controller.cpp"
