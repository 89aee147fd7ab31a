/*
 * Fades the top and bottom edges of a scroll area with an opacity mask on its viewport and drops a
 * fade once the content has reached that end. Resizes and layout requests go through layoutMask,
 * which builds the mask on the first call and later just redraws it, while scrolling goes straight
 * to updateGradients. The first and last entries of m_colors are the state itself: a fade is on
 * when its entry is not kOpaque.
 */
#include "views/vertical_gradient_border_scroll_view.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace corekit {

namespace {
// The two colours differ in alpha alone, which is what an opacity mask reads.
const QColor kOpaque = Qt::black;
const QColor kClear = QColor(0, 0, 0, 0);
} // namespace

VerticalGradientBorderScrollView::VerticalGradientBorderScrollView(const QRect& frame, QWidget* parent)
    : QScrollArea(parent) {
    setGeometry(frame);
    setFrameShape(QFrame::NoFrame);
}

std::optional<QList<QColor>> VerticalGradientBorderScrollView::gradientColors() const {
    return m_mask ? std::optional(m_colors) : std::nullopt;
}

std::optional<QList<double>> VerticalGradientBorderScrollView::gradientLocations() const {
    return m_mask ? std::optional(m_locations) : std::nullopt;
}

bool VerticalGradientBorderScrollView::isTopFadeVisible() const {
    return m_mask && m_colors.first() != kOpaque;
}

bool VerticalGradientBorderScrollView::isBottomFadeVisible() const {
    return m_mask && m_colors.last() != kOpaque;
}

void VerticalGradientBorderScrollView::layoutMask() {
    if (!m_mask) {
        const double height = viewport()->height();
        // A height of 400 gives 20 ÷ 400 = 0.05 and stops 0, 0.05, 0.95, 1. At 30 the quotient
        // 0.67 is cut to 0.5, so the middle stops meet instead of crossing.
        const double f = height > 0 ? std::min(20.0 / height, 0.5) : 0.0;
        m_locations = {0.0, f, 1.0 - f, 1.0};
        m_colors = {kClear, kOpaque, kOpaque, kClear};
        m_mask = new QGraphicsOpacityEffect(this);
        m_mask->setOpacity(1.0);
        viewport()->setGraphicsEffect(m_mask);
    }
    // Needed even when no fade changes: the gradient is laid out in pixels and must follow the new
    // height.
    applyMask();
    updateGradients();
}

void VerticalGradientBorderScrollView::applyMask() {
    if (!m_mask)
        return;
    // Stops are fractions of this length, so a fade of 0.05 made at height 400 covers 20 pixels
    // there and 40 at height 800.
    QLinearGradient gradient(0, 0, 0, viewport()->height());
    for (int i = 0; i < m_colors.size(); ++i)
        gradient.setColorAt(m_locations.at(i), m_colors.at(i));
    m_mask->setOpacityMask(gradient);
}

void VerticalGradientBorderScrollView::setColor(int index, const QColor& color) {
    if (!m_mask || index < 0 || index >= m_colors.size())
        return;
    m_colors[index] = color;
    applyMask();
}

void VerticalGradientBorderScrollView::updateGradients() {
    if (!m_mask)
        return;
    const double y = std::round(verticalScrollBar()->value());
    // Comparing with the current stop rebuilds the mask just when a fade flips, not on every
    // scroll step.
    const bool topHidden = m_colors.first() == kOpaque;
    if (!topHidden && y <= 0)
        setColor(0, kOpaque);
    else if (topHidden && y > 0)
        setColor(0, kClear);

    const double contentHeight = widget() ? widget()->height() : 0;
    // Content of 1000 in a viewport of 400 gives 600, where the bottom fade ends. Content shorter
    // than the viewport, or no widget, gives a limit of zero or less, so neither edge fades at
    // rest.
    const double limit = std::round(contentHeight - viewport()->height());
    const bool bottomHidden = m_colors.last() == kOpaque;
    if (!bottomHidden && y >= limit)
        setColor(int(m_colors.size()) - 1, kOpaque);
    else if (bottomHidden && y < limit)
        setColor(int(m_colors.size()) - 1, kClear);
}

void VerticalGradientBorderScrollView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    layoutMask();
}

void VerticalGradientBorderScrollView::scrollContentsBy(int dx, int dy) {
    QScrollArea::scrollContentsBy(dx, dy);
    updateGradients();
}

bool VerticalGradientBorderScrollView::viewportEvent(QEvent* event) {
    // The base class handles the event first, so the mask is computed from the resulting sizes.
    const bool handled = QScrollArea::viewportEvent(event);
    // The content may change its height without the view changing its own.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        layoutMask();
    return handled;
}

} // namespace corekit

#include "moc_vertical_gradient_border_scroll_view.cpp"
