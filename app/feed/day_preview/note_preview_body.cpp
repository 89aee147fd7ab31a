/*
 * Shows one diary entry and turns mouse presses on it into tap, hold and expand signals. Setting a
 * note copies its texts into fields, relayout stacks them from top to bottom and works out the
 * height, and a child canvas then calls back into paintArea to draw them. Layout waits until the
 * component is complete. A long title or expanded text is laid out in slices, by a zero-interval
 * timer or when scrolling gets ahead of it, and each slice shifts whatever stands below. A preview
 * over the height limit shrinks its canvas to the visible part and checks that part again on every
 * frame.
 */
#include "note_preview_body.h"

#include "note_day_preview_state.h"
#include "painted_text.h"

#include "common/svg_image_provider.h"
#include "common/text_cut.h"

#include <QHash>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <limits>
#include <QVariantAnimation>
#include <QPainter>
#include <QQuickPaintedItem>
#include <QQuickWindow>
#include <theme_provider.h>

namespace diary {

namespace {

// Mood pictures drawn once per process at the preview's size.
const QImage& moodImage(const QString& asset)
{
    // The key is the asset alone because size and colour are the same for each picture; if either
    // came to vary it would have to join the key. The result refers into the hash, so use it
    // before another insert.
    static QHash<QString, QImage> cache;
    auto found = cache.constFind(asset);
    if (found == cache.cend())
        found = cache.insert(asset, SvgImageProvider::render(asset, QSize(24, 24), QColor()));
    return *found;
}

QFont fontOf(const QString& family, int pixelSize)
{
    QFont font;
    font.setFamily(family);
    font.setPixelSize(pixelSize);
    return font;
}

// The family an entry in this font style shows in, as the app loaded it.
QString loadedFamily(FontStyleType type)
{
    return NoteFontStyle::faceOf(NoteFontStyle::fontFamily(type)).family;
}

// A damaged style column shows the entry in the plain style rather than not at all.
FontStyleType fontStyleOf(const Note& note)
{
    try {
        return note.noteTextStyle().fontStyleType;
    } catch (const std::exception&) {
        return FontStyleType::base;
    }
}

} // namespace

// Where a preview paints: the whole preview, or the part of a tall one on screen.
class NotePreviewCanvas : public QQuickPaintedItem {
public:
    explicit NotePreviewCanvas(NotePreviewBody* body)
        : QQuickPaintedItem(body)
        , m_body(body)
    {
        setAntialiasing(true);
    }
    // The canvas is a direct child of the body, so its own position and size are already the area
    // in the body's coordinates.
    void paint(QPainter* painter) override { m_body->paintArea(painter, QRectF(x(), y(), width(), height())); }

private:
    NotePreviewBody* m_body;
};

NotePreviewBody::NotePreviewBody(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    m_canvas = new NotePreviewCanvas(this);
    m_layoutRun = new QTimer(this);
    // With an interval of 0 the timer fires on each pass of the event loop. Every run gets a
    // budget of 8 ms, so input and frames are handled between slices; continueLayout stops the
    // timer once both texts are complete.
    m_layoutRun->setInterval(0);
    connect(m_layoutRun, &QTimer::timeout, this, [this] { continueLayout(std::numeric_limits<qreal>::infinity(), 8); });
    m_holdTimer = new QTimer(this);
    m_holdTimer->setSingleShot(true);
    m_holdTimer->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(m_holdTimer, &QTimer::timeout, this, [this] {
        if (!m_pressed)
            return;
        // Remembered so that the release ending this long press does not count as a tap too.
        m_heldFired = true;
        Q_EMIT held();
    });
    // Fonts and colours are stored in the laid out blocks, so a new theme needs a new layout and
    // not just a repaint.
    connect(&plinth::ThemeProvider::instance(), &plinth::ThemeProvider::themeChanged, this,
            &NotePreviewBody::relayout);
}

// Defined here because the header only forward-declares the painted text types, and destroying the
// unique_ptr members needs them complete.
NotePreviewBody::~NotePreviewBody() = default;

void NotePreviewBody::setNote(const QVariant& value)
{
    // A value of any other type is ignored and the previous entry stays. The check also makes the
    // cast below valid.
    if (value.metaType() != QMetaType::fromType<Note>())
        return;
    const Note& note = *static_cast<const Note*>(value.constData());
    m_note = value;
    using Entries = NotePreviewEntriesModel;
    m_time = Entries::noteData(note, Entries::TimeRole).toString();
    m_title = note.title();
    m_mood = note.mood();
    m_fontStyle = fontStyleOf(note);
    m_moodPicture = Entries::noteData(note, Entries::MoodPictureRole).toString();
    const QString text = Entries::noteData(note, Entries::StickersOnlyRole).toBool() ? QStringLiteral("...") : note.text();
    // Another text starts collapsed.
    if (text != m_text)
        m_collapsed = true;
    m_text = text;
    m_hasPhotos = Entries::noteData(note, Entries::PhotoCountRole).toInt() > 0;
    // Listeners to this signal see the new texts but still the old layout; layoutChanged follows
    // from relayout.
    Q_EMIT contentChanged();
    relayout();
}

void NotePreviewBody::setIsLast(bool value)
{
    if (value == m_isLast)
        return;
    m_isLast = value;
    Q_EMIT isLastChanged();
    const qreal target = value ? 0 : separatorGap;
    // Before completion the gap jumps to its target, so a newly made preview does not animate.
    if (!isComponentComplete()) {
        m_separator = target;
        return;
    }
    // The gap (and its line's opacity) follows in 50 ms.
    if (!m_separatorRun) {
        m_separatorRun = new QVariantAnimation(this);
        m_separatorRun->setDuration(50);
        connect(m_separatorRun, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            // Only the height and the line depend on the gap, so a step needs no new text layout.
            m_separator = v.toReal();
            updateHeight();
            repaint();
        });
    }
    m_separatorRun->stop();
    // Starts from the current gap, not from an end value: a change back while the gap is at 12
    // runs from 12 to 20 without a jump.
    m_separatorRun->setStartValue(m_separator);
    m_separatorRun->setEndValue(target);
    m_separatorRun->start();
}

void NotePreviewBody::setMoreText(const QString& text)
{
    if (text == m_moreText)
        return;
    m_moreText = text;
    // The link's width helps decide where the collapsed text is cut, so a new word means a new
    // layout. Before completion it is only stored, and componentComplete does the layout.
    if (isComponentComplete())
        relayout();
}

void NotePreviewBody::setMinimumContentHeight(qreal value)
{
    if (value == m_minimumContentHeight)
        return;
    m_minimumContentHeight = value;
    // The minimum only acts through contentHeight, so the texts stay as they are: a natural height
    // of 70 with a minimum of 90 gives 90, plus the gap.
    updateHeight();
    Q_EMIT layoutChanged();
}

void NotePreviewBody::updateHeight()
{
    setImplicitHeight(contentHeight() + m_separator);
}

QString NotePreviewBody::accessibleText() const
{
    QStringList parts{m_time};
    if (!m_title.isEmpty())
        parts << m_title;
    if (!m_text.isEmpty())
        parts << m_text;
    return parts.join(u'\n');
}

QFont NotePreviewBody::titleFont() const
{
    // As on the note screen: the entry's family in the kit's semi-bold title style.
    QFont font = plinth::ThemeProvider::instance().theme().subtitle1SemiBold().font();
    QStringList families = font.families();
    const QString family = loadedFamily(m_fontStyle);
    // Moves the entry's family to the front without listing it twice; the theme's other families
    // stay behind it as fallbacks.
    families.removeAll(family);
    families.prepend(family);
    font.setFamilies(families);
    return font;
}

QFont NotePreviewBody::textFont() const
{
    // The entry's own face, weight and slant at the extract's size.
    FontTextStyle style =
        mapFontStyleTypeToTextStyle(plinth::ThemeProvider::instance().theme().baseTextStyle(), m_fontStyle);
    style.fontFamily = loadedFamily(m_fontStyle);
    style.fontSize = 17;
    return style.font();
}

void NotePreviewBody::componentComplete()
{
    QQuickItem::componentComplete();
    m_separator = m_isLast ? 0 : separatorGap;
    relayout();
}

void NotePreviewBody::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Only the width affects line wrapping. The height changes that updateHeight causes come
    // through here as well, and must not start another layout.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
    else
        placeCanvas();
}

void NotePreviewBody::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // The connection belongs to the window being left. It is cleared too, because followFrames
        // only looks at whether one exists and would otherwise not connect to the new window.
        disconnect(m_frames);
        m_frames = {};
        followFrames();
    }
}

void NotePreviewBody::repaint()
{
    placeCanvas();
    // placeCanvas updates the canvas only when its area changes, so changed content in the same
    // area needs this call.
    m_canvas->update();
}

QRectF NotePreviewBody::paintedArea() const
{
    return QRectF(m_canvas->position(), m_canvas->size());
}

void NotePreviewBody::followFrames()
{
    // Only a tall preview needs to know where it is on every frame.
    const bool tall = height() > wholePaintLimit && window();
    // Connects or disconnects only when the need has changed. Scrolling moves an ancestor and
    // gives this item no geometry change, which is why a tall preview has to look on each frame.
    if (tall == bool(m_frames))
        return;
    disconnect(m_frames);
    m_frames = {};
    if (tall)
        m_frames = connect(window(), &QQuickWindow::afterAnimating, this, &NotePreviewBody::placeCanvas);
}

bool NotePreviewBody::laidOutTo(qreal bottom) const
{
    // A complete text never holds this up, however far down `bottom` is; passing infinity
    // therefore asks whether both texts are finished.
    for (const PaintedParagraphs* text : {m_titleText.get(), m_expandedText.get()})
        if (text && !text->complete() && bottom > text->y + text->laidOutHeight())
            return false;
    return true;
}

void NotePreviewBody::continueLayout(qreal bottom, qint64 budgetMs)
{
    // The title first: the text below it stands where the title's estimate puts it.
    bool moved = false;
    bool pending = false;
    for (PaintedParagraphs* text : {m_titleText.get(), m_expandedText.get()}) {
        if (!text || text->complete())
            continue;
        if (pending) // the title is not laid out yet
            break;
        const qreal before = text->height();
        // `bottom` is in the item's coordinates, while the text counts from its own top.
        text->layOut(bottom - text->y, budgetMs);
        pending = !text->complete();
        // The estimate of the rest gives way to the lines laid out: what follows the text moves.
        const qreal change = text->height() - before;
        if (change != 0) {
            // The comparison in moveBelow is strict, so the text that grew stays in place and only
            // what starts lower moves.
            moveBelow(text->y, change);
            moved = true;
        }
    }
    if (laidOutTo(std::numeric_limits<qreal>::infinity()))
        m_layoutRun->stop();
    if (moved) {
        updateHeight();
        Q_EMIT layoutChanged();
    }
    // The new lines may lie inside an area that has not changed, so the canvas is redrawn even if
    // nothing moved.
    m_canvas->update();
}

void NotePreviewBody::moveBelow(qreal top, qreal change)
{
    for (const auto& block : m_blocks)
        if (block->y > top)
            block->y += change;
    if (m_moodY > top)
        m_moodY += change;
    if (m_expandedText && m_expandedText->y > top)
        m_expandedText->y += change;
    if (!m_linkArea.isEmpty() && m_linkArea.top() > top)
        m_linkArea.translate(0, change);
    // The photo row and the bottom edge are below both texts, so they move without a comparison.
    // If a title at 30 grows by 40, a mood picture at 100 goes to 140 and the row shifts by the
    // same 40.
    if (m_hasPhotos)
        m_photoRowY += change;
    m_naturalHeight += change;
}

void NotePreviewBody::placeCanvas()
{
    // Laying out further from placeCanvasNow can change the height, and geometryChange then calls
    // back here. The nested call is dropped; the outer one reads the new height itself.
    if (m_placing)
        return;
    m_placing = true;
    placeCanvasNow();
    m_placing = false;
}

void NotePreviewBody::placeCanvasNow()
{
    QRectF area(0, 0, width(), height());
    if (height() > wholePaintLimit && window()) {
        // What the window and every clipping item around shows of it.
        area &= mapRectFromScene(QRectF(QPointF(0, 0), window()->size()));
        // Each clipping ancestor narrows the area further, so a list that fills only part of the
        // window limits the canvas to that part.
        for (QQuickItem* item = parentItem(); item; item = item->parentItem())
            if (item->clip())
                area &= mapRectFromItem(item, item->clipRect());
        // Rounds outwards to whole pixels, so an area from 100.4 to 700.2 becomes 100 to 701 and
        // no visible edge is lost.
        area = area.isEmpty() ? QRectF() : QRectF(area.toAlignedRect());
        // Scrolled past the lines laid out so far: lay out as far as shown (and a screen on).
        if (!area.isEmpty() && !laidOutTo(area.bottom())) {
            // With 5000 to 5800 on screen, this lays out down to 6600. The height may shrink as
            // estimates give way to real lines, hence the clipping that follows.
            continueLayout(area.bottom() + area.height(), -1);
            area &= QRectF(0, 0, width(), height());
        }
    }
    followFrames();
    // Most frames end here while nothing scrolls, with no repaint and no signal.
    if (QRectF(m_canvas->position(), m_canvas->size()) == area)
        return;
    m_canvas->setPosition(area.topLeft());
    m_canvas->setSize(area.size());
    m_canvas->setVisible(!area.isEmpty());
    m_canvas->update();
    Q_EMIT paintedAreaChanged();
}

void NotePreviewBody::relayout()
{
    if (!isComponentComplete())
        return;
    const plinth::PlinthTheme& theme = plinth::ThemeProvider::instance().theme();
    m_blocks.clear();
    m_titleText.reset();
    m_expandedText.reset();
    m_layoutRun->stop();
    // A negative position means no mood picture; paintArea tests for it.
    m_moodY = -1;
    m_linkArea = {};
    qreal y = padding;
    const qreal textWidth = contentWidth();
    const auto add = [&](std::unique_ptr<PaintedText> block) {
        block->x = padding;
        block->y = y;
        y += block->height() + spacing;
        m_blocks.push_back(std::move(block));
    };

    add(PaintedText::make(m_time, fontOf(theme.baseTextStyle().font().family(), 12), theme.colors.textSecondary, 0));
    if (!m_title.isEmpty()) {
        // Laid out as the expanded text is: a title may be as long as a text.
        m_titleText = std::make_unique<PaintedParagraphs>(m_title, titleFont(), theme.subtitle1SemiBold().color, textWidth);
        m_titleText->x = padding;
        m_titleText->y = y;
        m_titleText->layOut(firstLayout);
        y += m_titleText->height() + spacing;
    }
    if (m_mood != 0) {
        m_moodY = y;
        y += moodSize + spacing;
    }
    if (!m_text.isEmpty()) {
        // The cut below is measured in the same font the lines are drawn in.
        const QFont font = textFont();
        if (!m_collapsed) {
            // The first screens at once, the rest a slice at a time after (or as soon as it is
            // scrolled to); drawn where it is on screen.
            m_expandedText = std::make_unique<PaintedParagraphs>(m_text, font, theme.colors.textPrimary, textWidth);
            m_expandedText->x = padding;
            m_expandedText->y = y;
            m_expandedText->layOut(firstLayout);
            y += m_expandedText->height() + spacing;
        } else {
            // The block is built before `add` runs, so the `y` given for the link area is the same
            // top that `add` then assigns.
            add(collapsedText(font, theme.colors.textPrimary, theme.colors.textDisabled, textWidth, y));
        }
    }
    if (m_hasPhotos) {
        m_photoRowY = y;
        y += photoRowHeight + spacing;
    }
    m_naturalHeight = y - spacing + padding;
    if (!laidOutTo(std::numeric_limits<qreal>::infinity()))
        m_layoutRun->start();
    updateHeight();
    repaint();
    Q_EMIT layoutChanged();
}

std::unique_ptr<PaintedText> NotePreviewBody::collapsedText(const QFont& font, const QColor& color,
                                                           const QColor& linkColor, qreal width, qreal top)
{
    // Three lines never hold more than this: the layout of a long text stops early.
    constexpr qsizetype enough = 4096;
    const bool shortened = m_text.size() > enough;
    const QString text = shortened ? m_text.left(enough) : m_text;
    bool exceeds = false;
    auto block = PaintedText::make(text, font, color, width, Qt::AlignLeft, 3, &exceeds);
    // A shortened text gets the link even if its first 4096 characters fit, because the rest would
    // be left out without a sign.
    if (!exceeds && !shortened)
        return block;
    // Three lines: the head, then "…" and the link, which together carry the tap. The cut is
    // found on the lines as drawn; a head that still wraps too far gives up characters.
    const QString link = u' ' + m_moreText;
    const QString ellipsis(QChar(0x2026));
    const TextCut::Collapsed cut = TextCut::expandable(text, font, width, link, ellipsis, true);
    QString head = cut.lineBreak ? cut.head + QChar::LineSeparator : cut.head;
    for (;;) {
        bool tooLong = false;
        block = PaintedText::make(head + ellipsis + link, font, color, width, Qt::AlignLeft, 3, &tooLong);
        // Each round drops one character, and an empty head ends the loop even when the link alone
        // is too long for the width.
        if (!tooLong || head.isEmpty())
            break;
        head.chop(1);
    }
    block->splitAt = int(head.size() + ellipsis.size());
    block->splitColor = linkColor;
    const int linkStart = int(head.size());
    // The tap area includes the ellipsis, while the link colour starts after it. With a head of 80
    // characters and the word "more", the colour splits at 81 and the area covers 80 up to 86.
    const int linkEnd = linkStart + int(ellipsis.size() + link.size());
    const QTextLine last = block->layout.lineForTextPosition(linkEnd - 1);
    if (last.isValid()) {
        // If the ellipsis and link wrap, only the part on the last line takes the tap.
        const qreal from = last.cursorToX(std::max(linkStart, last.textStart()));
        const qreal to = last.cursorToX(linkEnd);
        m_linkArea = QRectF(padding + from, top + last.y(), to - from, last.height());
    }
    return block;
}

void NotePreviewBody::paintArea(QPainter* painter, const QRectF& area) const
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // From here on everything is drawn in item coordinates, wherever the canvas stands.
    painter->translate(-area.topLeft());
    const plinth::PlinthColors& colors = plinth::ThemeProvider::instance().theme().colors;
    // Filled first so that the texts lie on top of the highlight.
    if (m_pressed)
        painter->fillRect(QRectF(0, 0, width(), contentHeight()), colors.highlight);
    if (m_separator > 0) {
        QColor line = colors.stroke;
        // The line fades with the gap: at 10 of 20 it has half its normal opacity.
        line.setAlphaF(line.alphaF() * float(m_separator / separatorGap));
        painter->fillRect(QRectF(padding, contentHeight() + 10, width() - padding, 1), line);
    }
    for (const auto& block : m_blocks)
        block->draw(painter, area);
    if (m_titleText)
        m_titleText->draw(painter, area);
    if (m_expandedText)
        m_expandedText->draw(painter, area);
    if (m_moodY >= 0)
        painter->drawImage(QPointF(padding, m_moodY), moodImage(m_moodPicture));
}

void NotePreviewBody::setPressed(bool value)
{
    if (value == m_pressed)
        return;
    m_pressed = value;
    if (!value)
        m_holdTimer->stop();
    m_canvas->update();
    Q_EMIT pressedChanged();
}

void NotePreviewBody::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (at.y() >= contentHeight()) { // the separator gap
        event->ignore();
        return;
    }
    m_linkPressed = m_linkArea.contains(at);
    m_heldFired = false;
    m_pressAt = at;
    event->accept();
    // A press on the link neither highlights the entry nor starts the hold timer, so holding it
    // offers no menu.
    if (m_linkPressed)
        return;
    setPressed(true);
    m_holdTimer->start();
}

void NotePreviewBody::mouseMoveEvent(QMouseEvent* event)
{
    // A press that moves away is no long press.
    if (m_pressed && (event->position() - m_pressAt).manhattanLength() > QGuiApplication::styleHints()->startDragDistance())
        m_holdTimer->stop();
}

void NotePreviewBody::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    const bool inside = at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() < contentHeight();
    if (m_linkPressed) {
        m_linkPressed = false;
        // Sliding off the link before releasing cancels it, and the entry does not open either.
        if (!m_linkArea.contains(at))
            return;
        Q_EMIT moreTapped();
        m_collapsed = false;
        relayout();
        return;
    }
    // Worked out before setPressed clears m_pressed. Moving only stops the hold timer, so a
    // release still inside the content counts as a tap.
    const bool tap = m_pressed && !m_heldFired && inside;
    setPressed(false);
    if (tap)
        Q_EMIT tapped();
}

void NotePreviewBody::mouseUngrabEvent()
{
    // When another item takes over the mouse, such as a list starting to scroll, no release
    // arrives here. Clearing both states removes the highlight and stops the hold timer.
    m_linkPressed = false;
    setPressed(false);
}

} // namespace diary

#include "moc_note_preview_body.cpp"
