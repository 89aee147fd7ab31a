/*
 * Lays out and paints the three date texts of a day card. A changed text asks for a polish, so
 * that several changes before a frame lead to one relayout(); completion and a theme change call
 * it directly. It rebuilds m_lines with fonts and colours from the current theme, and paint() just
 * draws what is there.
 */
#include "note_day_preview_date.h"

#include "painted_text.h"

#include <QPainter>
#include <theme_provider.h>

namespace diary {

NoteDayPreviewDate::NoteDayPreviewDate(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setWidth(columnWidth);
    connect(&plinth::ThemeProvider::instance(), &plinth::ThemeProvider::themeChanged, this,
            &NoteDayPreviewDate::relayout);
}

NoteDayPreviewDate::~NoteDayPreviewDate() = default;

void NoteDayPreviewDate::set(QString& field, const QString& text)
{
    if (field == text)
        return;
    field = text;
    Q_EMIT textsChanged();
    // The three texts change together: laid out once, before the next frame.
    if (isComponentComplete())
        polish();
}

void NoteDayPreviewDate::componentComplete()
{
    // Texts set before completion were only stored, so the first polish request can come after
    // this point.
    QQuickPaintedItem::componentComplete();
    relayout();
}

void NoteDayPreviewDate::updatePolish()
{
    relayout();
}

void NoteDayPreviewDate::relayout()
{
    const plinth::PlinthTheme& theme = plinth::ThemeProvider::instance().theme();
    QFont small;
    small.setFamily(theme.baseTextStyle().font().family());
    QFont month = small;
    month.setPixelSize(18);
    QFont year = small;
    year.setPixelSize(14);
    const plinth::TextStyle day = theme.h2();
    m_lines.clear();
    m_lines.push_back(PaintedText::make(m_day, day.font(), day.color, columnWidth, Qt::AlignHCenter));
    m_lines.push_back(PaintedText::make(m_month, month, theme.colors.textSecondary, columnWidth, Qt::AlignHCenter));
    m_lines.push_back(PaintedText::make(m_year, year, theme.colors.textSecondary, columnWidth, Qt::AlignHCenter));
    // Line heights of 40, 22 and 17 put the lines at 6, 50 and 76; y ends at 97, and without the
    // last gap the implicit height is 93.
    qreal y = 6;
    for (const auto& line : m_lines) {
        line->y = y;
        y += line->height() + 4;
    }
    setImplicitHeight(y - 4);
    update();
}

void NoteDayPreviewDate::paint(QPainter* painter)
{
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (const auto& line : m_lines)
        line->draw(painter);
}

} // namespace diary

#include "moc_note_day_preview_date.cpp"
