/*
 * Gives the view the text to draw, whole or cut by TextCut, and whether the link follows it.
 * Without a positive width the text stays whole and has no link.
 */
#include "expandable_text_state.h"

namespace diary {

const TextCut::Collapsed& ExpandableTextState::cut() const {
    if (!m_cut)
        m_cut = TextCut::expandable(m_text, m_font, m_width, m_link, QString(ellipsis));
    return *m_cut;
}

QString ExpandableTextState::head() const {
    if (!m_collapsed || m_width <= 0)
        return m_text;
    return cut().lineBreak ? cut().head + QChar(0x2028) : cut().head;
}

bool ExpandableTextState::showsLink() const {
    return m_collapsed && m_width > 0 && cut().exceeds;
}

// The cached cut may stay, since head() and showsLink() check m_collapsed before using it.
void ExpandableTextState::expand() {
    if (!m_collapsed)
        return;
    m_collapsed = false;
    Q_EMIT layoutChanged();
}

} // namespace diary

#include "moc_expandable_text_state.cpp"
