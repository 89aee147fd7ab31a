#include "views/ui_padding_label.h"

#include <cmath>

namespace corekit {

UIPaddingLabel::UIPaddingLabel(QWidget* parent)
    : QLabel(parent) {}

void UIPaddingLabel::setPadding(double padding) {
    m_padding = m_top = m_left = m_bottom = m_right = padding;
    apply();
}

void UIPaddingLabel::setPaddingTop(double value) {
    m_top = value;
    apply();
}

void UIPaddingLabel::setPaddingLeft(double value) {
    m_left = value;
    apply();
}

void UIPaddingLabel::setPaddingBottom(double value) {
    m_bottom = value;
    apply();
}

void UIPaddingLabel::setPaddingRight(double value) {
    m_right = value;
    apply();
}

// The label draws its text inside the contents rectangle and counts the margins in its size hint.
void UIPaddingLabel::apply() {
    auto px = [](double v) { return static_cast<int>(std::lround(v)); };
    setContentsMargins(px(m_left), px(m_top), px(m_right), px(m_bottom));
}

} // namespace corekit

#include "moc_ui_padding_label.cpp"
