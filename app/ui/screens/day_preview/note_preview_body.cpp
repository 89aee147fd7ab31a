/*
 * Lays out and paints one note's preview as a column: time, title, mood, text and room for photos.
 * setNote() copies out what is shown, relayout() turns it into positioned blocks, and paint() only
 * draws those. A new note, width or theme, or a tap on the link, leads back to relayout(). While
 * collapsed, a long text is cut and ends in a link, whose rectangle the mouse handlers test.
 */
#include "note_preview_body.h"

#include "note_day_preview_state.h"
#include "painted_text.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "ui/common/svg_image_provider.h"
#include "ui/common/text_cut.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <theme_provider.h>

namespace diary {

namespace {

// Mood pictures drawn once per process at the preview's size.
const QImage& moodImage(const QString& asset)
{
    // Keyed by asset alone, which works because the size is fixed. A null picture is kept as well
    // and not rendered again. The returned reference points into the hash, so use it before the
    // next call, which may insert.
    static QHash<QString, QImage> cache;
    auto found = cache.constFind(asset);
    if (found == cache.cend())
        found = cache.insert(asset, SvgImageProvider::render(asset, QSize(24, 24), QColor()));
    return *found;
}

QString previewMoreLink()
{
    const QString more = AppLocalizations::isLoaded() ? AppLocalizations::externalStrings()->more()
                                                       : QStringLiteral("more");
    // The space belongs to the link, so it counts in the link's length and tap area.
    return u' ' + more;
}

QFont fontOf(const QString& family, int pixelSize)
{
    QFont font;
    font.setFamily(family);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

NotePreviewBody::NotePreviewBody(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    // Blocks take their fonts and colours when they are made, so a repaint alone would keep the
    // old theme.
    connect(&plinth::ThemeProvider::instance(), &plinth::ThemeProvider::themeChanged, this,
            &NotePreviewBody::relayout);
}

NotePreviewBody::~NotePreviewBody() = default;

void NotePreviewBody::setNote(const QVariant& value)
{
    // The type is checked because the cast below is unchecked; a value of another type leaves the
    // current note in place.
    if (value.metaType() != QMetaType::fromType<Note>())
        return;
    const Note& note = *static_cast<const Note*>(value.constData());
    m_note = value;
    using Entries = NotePreviewEntriesModel;
    m_time = Entries::noteData(note, Entries::TimeRole).toString();
    m_title = note.title();
    m_mood = note.mood();
    m_moodPicture = Entries::noteData(note, Entries::MoodPictureRole).toString();
    m_moodColor = Entries::noteData(note, Entries::MoodColorRole).value<QColor>();
    const QString text = Entries::noteData(note, Entries::StickersOnlyRole).toBool() ? QStringLiteral("...") : note.text();
    // Another text starts collapsed.
    if (text != m_text)
        m_collapsed = true;
    // Replaced only after the comparison above, so setting a note with the same text again keeps
    // it expanded.
    m_text = text;
    m_hasPhotos = Entries::noteData(note, Entries::PhotoCountRole).toInt() > 0;
    Q_EMIT contentChanged();
    relayout();
}

QString NotePreviewBody::accessibleText() const
{
    // Gives the whole text even while the painted one is cut.
    QStringList parts{m_time};
    if (!m_title.isEmpty())
        parts << m_title;
    if (!m_text.isEmpty())
        parts << m_text;
    return parts.join(u'\n');
}

void NotePreviewBody::componentComplete()
{
    // The base call comes first: it marks the item complete, and relayout() returns early until
    // then.
    QQuickPaintedItem::componentComplete();
    relayout();
}

void NotePreviewBody::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only the width affects line breaks. Since relayout() sets the implicit height, reacting to
    // height as well could call it again from its own result.
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

void NotePreviewBody::relayout()
{
    if (!isComponentComplete())
        return;
    const plinth::PlinthTheme& theme = plinth::ThemeProvider::instance().theme();
    m_blocks.clear();
    // A negative position tells paint() there is no mood to draw.
    m_moodY = -1;
    m_linkArea = {};
    qreal y = padding;
    const auto add = [&](std::unique_ptr<PaintedText> block) {
        block->y = y;
        y += block->height() + spacing;
        m_blocks.push_back(std::move(block));
    };

    add(PaintedText::make(m_time, fontOf(theme.baseTextStyle().font().family(), 12), theme.colors.textSecondary, 0));
    if (!m_title.isEmpty()) {
        const plinth::TextStyle style = theme.subtitle1SemiBold();
        add(PaintedText::make(m_title, style.font(), style.color, width()));
    }
    if (m_mood != 0) {
        m_moodY = y;
        y += moodSize + spacing;
    }
    if (!m_text.isEmpty()) {
        const QFont font = fontOf(QStringLiteral("Nunito"), 17);
        bool exceeds = false;
        // This first pass lays out the uncut text and reports through `exceeds` whether it passes
        // three lines; if so, the block is replaced below.
        auto block = PaintedText::make(m_text, font, theme.colors.textPrimary, width(), Qt::AlignLeft,
                                       m_collapsed ? 3 : 0, &exceeds);
        if (exceeds) {
            // Three lines: the head, then "…" and the link, which together carry the tap.
            const QString link = previewMoreLink();
            const QString ellipsis(QChar(0x2026));
            const TextCut::Collapsed cut = TextCut::expandable(m_text, font, width(), link, ellipsis);
            const QString head = cut.lineBreak ? cut.head + QChar::LineSeparator : cut.head;
            block = PaintedText::make(head + ellipsis + link, font, theme.colors.textPrimary, width());
            // With a head of 40 characters, "…" and " more", the colour splits at 41, while the
            // tap range runs from 40 to 46, so the ellipsis can be tapped too.
            block->splitAt = int(head.size() + ellipsis.size());
            block->splitColor = theme.colors.textDisabled;
            const int linkStart = int(head.size());
            const int linkEnd = linkStart + int(ellipsis.size() + link.size());
            // linkEnd is one past the final character, so the line is looked up by the character
            // before it.
            const QTextLine last = block->layout.lineForTextPosition(linkEnd - 1);
            if (last.isValid()) {
                // If the link wraps, only its part on the last line can be tapped: with linkStart
                // 40 and a line starting at 43, the area begins at 43.
                const qreal from = last.cursorToX(std::max(linkStart, last.textStart()));
                const qreal to = last.cursorToX(linkEnd);
                // `y` is still the top of this block, as add() has not moved it yet; adding the
                // line's offset gives item coordinates.
                m_linkArea = QRectF(from, y + last.y(), to - from, last.height());
            }
        }
        add(std::move(block));
    }
    if (m_hasPhotos) {
        // Only room is reserved here; paint() draws no photos.
        m_photoRowY = y;
        y += photoRowHeight + spacing;
    }
    // Each part added spacing after itself, so the last one is taken back. A lone time block of
    // height 16 gives 16 plus the padding above and below.
    setImplicitHeight(y - spacing + padding);
    update();
    Q_EMIT layoutChanged();
}

void NotePreviewBody::paint(QPainter* painter)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    for (const auto& block : m_blocks)
        block->draw(painter);
    if (m_moodY >= 0) {
        const QImage& picture = moodImage(m_moodPicture);
        if (!picture.isNull()) {
            painter->drawImage(QPointF(0, m_moodY), picture);
        } else {
            // A mood without its picture shows a dot in its colour.
            painter->setPen(Qt::NoPen);
            painter->setBrush(m_moodColor);
            painter->drawEllipse(QRectF(0, m_moodY, moodSize, moodSize));
        }
    }
}

void NotePreviewBody::mousePressEvent(QMouseEvent* event)
{
    // A press outside the link is ignored, so it passes on to the items beneath.
    m_linkPressed = m_linkArea.contains(event->position());
    if (m_linkPressed)
        event->accept();
    else
        event->ignore();
}

void NotePreviewBody::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap needs both press and release inside the link; sliding off it cancels.
    const bool tapped = m_linkPressed && m_linkArea.contains(event->position());
    m_linkPressed = false;
    if (!tapped)
        return;
    Q_EMIT moreTapped();
    m_collapsed = false;
    relayout();
}

void NotePreviewBody::mouseUngrabEvent()
{
    // When another item takes the grab, such as a list starting to scroll, no release arrives
    // here, so the press is forgotten.
    m_linkPressed = false;
}

} // namespace diary
