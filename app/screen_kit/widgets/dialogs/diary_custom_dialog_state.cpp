/*
 * Turns the keyboard and card heights into bottom padding and signals when an input changes.
 */
#include "diary_custom_dialog_state.h"

#include <algorithm>

namespace diary {

qreal DiaryCustomDialogState::calculatePadding(qreal h, qreal k, std::optional<qreal> cardHeight) {
    if (!cardHeight)
        return 0;
    const qreal c = *cardHeight;
    // Centring halves the padding, hence the doubling: h 800, k 300, c 400 gives 200, then 230
    // with the gap, so the card's lower edge sits at 485.
    qreal p = 2 * (h / 2 - (h - k - c / 2));
    if (k > 0) {
        p += keyboardGap;
        p = std::min(p, h - c);
    }
    return p > 0 ? p : 0;
}

void DiaryCustomDialogState::setAvailableHeight(qreal height) {
    if (height == m_availableHeight)
        return;
    m_availableHeight = height;
    Q_EMIT paddingChanged();
}

void DiaryCustomDialogState::setKeyboardInset(qreal inset) {
    if (inset == m_keyboardInset)
        return;
    m_keyboardInset = inset;
    Q_EMIT paddingChanged();
}

void DiaryCustomDialogState::measure(qreal cardHeight) {
    if (m_cardHeight || cardHeight <= 0)
        return;
    m_cardHeight = cardHeight;
    Q_EMIT paddingChanged();
}

} // namespace diary

#include "moc_diary_custom_dialog_state.cpp"
