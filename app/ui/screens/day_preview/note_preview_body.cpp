#include "note_preview_body.h"

#include "note_day_preview_state.h"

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
    connect(&plinth::ThemeProvider::instance(), &plinth::ThemeProvider::themeChanged, this,
            &NotePreviewBody::relayout);
}

NotePreviewBody::~NotePreviewBody() = default;

void NotePreviewBody::setNote(const QVariant& value)
{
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
    m_text = text;
    m_hasPhotos = Entries::noteData(note, Entries::PhotoCountRole).toInt() > 0;
    Q_EMIT contentChanged();
    relayout();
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

void NotePreviewBody::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    relayout();
}

void NotePreviewBody::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        relayout();
}

std::unique_ptr<NotePreviewBody::Block> NotePreviewBody::layOut(const QString& text, const QFont& font,
                                                                const QColor& color, qreal y, bool wrap,
                                                                int maxLines, bool* exceeds) const
{
    auto block = std::make_unique<Block>();
    block->color = color;
    block->y = y;
    QString shown = text;
    shown.replace(u'\n', QChar::LineSeparator);
    block->layout.setText(shown);
    block->layout.setFont(font);
    block->layout.setCacheEnabled(true);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    block->layout.setTextOption(option);
    block->layout.beginLayout();
    qreal lineY = 0;
    int lines = 0;
    for (;;) {
        QTextLine line = block->layout.createLine();
        if (!line.isValid())
            break;
        if (maxLines > 0 && lines == maxLines) {
            // There is more: the caller lays the cut text out instead.
            if (exceeds)
                *exceeds = true;
            break;
        }
        line.setLineWidth(wrap ? width() : qreal(INT_MAX / 256));
        line.setPosition(QPointF(0, lineY));
        lineY += line.height();
        ++lines;
    }
    block->layout.endLayout();
    return block;
}

qreal NotePreviewBody::heightOf(const Block& block) const
{
    const int count = block.layout.lineCount();
    if (count == 0)
        return 0;
    const QTextLine last = block.layout.lineAt(count - 1);
    return last.y() + last.height();
}

void NotePreviewBody::relayout()
{
    if (!isComponentComplete())
        return;
    const plinth::PlinthTheme& theme = plinth::ThemeProvider::instance().theme();
    m_blocks.clear();
    m_moodY = -1;
    m_linkArea = {};
    qreal y = padding;
    const auto add = [&](std::unique_ptr<Block> block) {
        y += heightOf(*block) + spacing;
        m_blocks.push_back(std::move(block));
    };

    const QString family = theme.baseTextStyle().font().family();
    add(layOut(m_time, fontOf(family, 12), theme.colors.textSecondary, y, false, 0));
    if (!m_title.isEmpty()) {
        const plinth::TextStyle style = theme.subtitle1SemiBold();
        add(layOut(m_title, style.font(), style.color, y, true, 0));
    }
    if (m_mood != 0) {
        m_moodY = y;
        y += moodSize + spacing;
    }
    if (!m_text.isEmpty()) {
        const QFont font = fontOf(QStringLiteral("Nunito"), 17);
        bool exceeds = false;
        auto block = layOut(m_text, font, theme.colors.textPrimary, y, true, m_collapsed ? 3 : 0, &exceeds);
        if (exceeds) {
            // Three lines: the head, then "…" and the link, which together carry the tap.
            const QString link = previewMoreLink();
            const QString ellipsis(QChar(0x2026));
            const TextCut::Collapsed cut = TextCut::expandable(m_text, font, width(), link, ellipsis);
            const QString head = cut.lineBreak ? cut.head + QChar::LineSeparator : cut.head;
            block = layOut(head + ellipsis + link, font, theme.colors.textPrimary, y, true, 0);
            const int linkStart = int(head.size());
            const int linkEnd = linkStart + int(ellipsis.size() + link.size());
            const QTextLine last = block->layout.lineForTextPosition(linkEnd - 1);
            if (last.isValid()) {
                const qreal from = last.cursorToX(std::max(linkStart, last.textStart()));
                const qreal to = last.cursorToX(linkEnd);
                m_linkArea = QRectF(from, y + last.y(), to - from, last.height());
            }
            m_linkColor = theme.colors.textDisabled;
            m_linkStart = int(head.size() + ellipsis.size());
        }
        add(std::move(block));
    }
    if (m_hasPhotos) {
        m_photoRowY = y;
        y += photoRowHeight + spacing;
    }
    setImplicitHeight(y - spacing + padding);
    update();
    Q_EMIT layoutChanged();
}

void NotePreviewBody::paint(QPainter* painter)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    for (const auto& block : m_blocks) {
        const bool withLink = block.get() == m_blocks.back().get() && !m_linkArea.isEmpty();
        const int split = withLink ? m_linkStart : int(block->layout.text().size());
        painter->setPen(block->color);
        const QPointF at(0, block->y);
        for (int i = 0; i < block->layout.lineCount(); ++i) {
            const QTextLine line = block->layout.lineAt(i);
            const int start = line.textStart();
            const int end = start + line.textLength();
            if (start < split) {
                for (const QGlyphRun& run : line.glyphRuns(start, std::min(end, split) - start))
                    painter->drawGlyphRun(at, run);
            }
            if (end > split) {
                painter->setPen(m_linkColor);
                for (const QGlyphRun& run : line.glyphRuns(std::max(start, split), end - std::max(start, split)))
                    painter->drawGlyphRun(at, run);
                painter->setPen(block->color);
            }
        }
    }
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
    m_linkPressed = m_linkArea.contains(event->position());
    if (m_linkPressed)
        event->accept();
    else
        event->ignore();
}

void NotePreviewBody::mouseReleaseEvent(QMouseEvent* event)
{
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
    m_linkPressed = false;
}

} // namespace diary
