/*
 * Cuts the title only once room is positive; until then it is returned whole.
 */
#include "header_title_state.h"

#include "text_cut.h"

namespace diary {

QString HeaderTitleState::shown() const {
    return m_room > 0 ? TextCut::headerTitle(m_title, m_font, m_room) : m_title;
}

} // namespace diary

#include "moc_header_title_state.cpp"
