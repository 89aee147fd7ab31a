/*
 * Paints a widget with evenly spaced colours along an axis given in unit coordinates. The
 * constructor and the apply calls store colours and axis and request a repaint, and painting then
 * builds the gradient from the current size, so a resize needs no stored state.
 */
#include "views/linear_gradient_view.h"

#include <QPainter>

namespace corekit {

// Returns the shared preset by reference: assigning to it changes what later callers read, while
// existing views hold their own copy.
LinearGradientView::GradientAxis& LinearGradientView::GradientAxis::horizontal() {
    static GradientAxis axis{QPointF(0, 0.5), QPointF(1, 0.5)};
    return axis;
}

LinearGradientView::GradientAxis& LinearGradientView::GradientAxis::vertical() {
    static GradientAxis axis{QPointF(0.5, 0), QPointF(0.5, 1)};
    return axis;
}

LinearGradientView::LinearGradientView(QList<QColor> colors, GradientAxis axis, QWidget* parent)
    : QWidget(parent)
    , m_axis(axis) {
    if (colors.size() == 1)
        colors.append(colors.first());
    m_colors = std::move(colors);
    updateLayer();
}

LinearGradientView* LinearGradientView::withVertical(const QColor& first, const QColor& second,
                                                     QWidget* parent) {
    return new LinearGradientView({first, second}, GradientAxis::vertical(), parent);
}

LinearGradientView* LinearGradientView::withHorizontal(const QColor& first, const QColor& second,
                                                       QWidget* parent) {
    return new LinearGradientView({first, second}, GradientAxis::horizontal(), parent);
}

LinearGradientView::LinearGradientView(QWidget* parent)
    : LinearGradientView({Qt::transparent, Qt::transparent}, GradientAxis::vertical(), parent) {}

void LinearGradientView::applyGradient(QList<QColor> colors, GradientAxis axis) {
    m_colors = std::move(colors);
    m_axis = axis;
    updateLayer();
}

void LinearGradientView::applyHorizontalGradient(const QColor& first, const QColor& second) {
    applyGradient({first, second}, GradientAxis::horizontal());
}

void LinearGradientView::applyVerticalGradient(const QColor& first, const QColor& second) {
    applyGradient({first, second}, GradientAxis::vertical());
}

QLinearGradient LinearGradientView::gradient() const {
    const QSizeF size = this->size();
    // Scales the unit points to pixels: on a 200 x 100 view the vertical preset runs from (100, 0)
    // to (100, 100).
    QLinearGradient gradient(
        QPointF(m_axis.startPoint.x() * size.width(), m_axis.startPoint.y() * size.height()),
        QPointF(m_axis.endPoint.x() * size.width(), m_axis.endPoint.y() * size.height()));
    // applyGradient() may leave a single colour, which then takes both ends.
    if (m_colors.size() == 1) {
        gradient.setColorAt(0, m_colors.first());
        gradient.setColorAt(1, m_colors.first());
    }
    // Three colours land on 0, 0.5 and 1. The size check keeps a single colour from dividing by
    // zero.
    for (int i = 0; i < m_colors.size() && m_colors.size() > 1; ++i)
        gradient.setColorAt(double(i) / (m_colors.size() - 1), m_colors.at(i));
    return gradient;
}

void LinearGradientView::paintEvent(QPaintEvent*) {
    // Without colours nothing is drawn, and the background shows.
    if (m_colors.isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), gradient());
}

} // namespace corekit

#include "moc_linear_gradient_view.cpp"
