/*
 * Works out the shown text anew on each read. Until the width is positive, head() returns the full
 * text and no link shows; expand() has no way back.
 */
#include "expandable_text_state.h"

#include "text_cut.h"

namespace diary {

QString ExpandableTextState::head() const {
    if (!m_collapsed || m_width <= 0)
        return m_text;
    const auto cut = TextCut::expandable(m_text, m_font, m_width, m_link, QString(ellipsis));
    // U+2028 ends the line, so what follows the head starts on a new one.
    return cut.lineBreak ? cut.head + QChar(0x2028) : cut.head;
}

bool ExpandableTextState::showsLink() const {
    return m_collapsed && m_width > 0 &&
           TextCut::expandable(m_text, m_font, m_width, m_link, QString(ellipsis)).exceeds;
}

void ExpandableTextState::expand() {
    if (!m_collapsed)
        return;
    m_collapsed = false;
    Q_EMIT layoutChanged();
}

} // namespace diary
