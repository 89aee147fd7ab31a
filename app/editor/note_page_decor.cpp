/*
 * Applies an entry's list kind to the text and its background's colour to the status bar. A list
 * tap takes two steps: listTap records the selection and whether the tap turns the list off, and
 * applyListTap then carries out that record.
 */
#include "note_page_decor.h"

#include "note_background_look.h"
#include "rich_text_controller.h"
#include "themes/theme_notifier.h"

#include <document/delta.h>
#include <locator/service_locator.h>

namespace diary {

namespace {

// Read afresh on each call and not stored, so after a theme change the picture and the bar colour
// have to be shown again.
bool themeIsDark() {
    return ThemeNotifier::instance().value().isDark();
}

} // namespace

NotePageDecor::NotePageDecor(RichTextController* text)
    : m_text(text) {}

NotePageDecor::ListTap NotePageDecor::listTap(std::optional<ListType> current, ListType tapped) const {
    ListTap tap;
    tap.start = m_text->selectionStart();
    // A selection from 4 to 10 gives start 4 and length 6; a bare caret gives length 0.
    tap.length = m_text->selectionEnd() - tap.start;
    tap.turnsOff = m_text->styleAtCaret().contains("list") && current == tapped;
    return tap;
}

void NotePageDecor::applyListTap(const ListTap& tap, ListType tapped, int pixelSize) const {
    if (tap.turnsOff) {
        // Off for the selected lines; the kind stays and keeps drawing any other list lines.
        m_text->formatText(tap.start, tap.length, "list", {});
        return;
    }
    showListPicture(tapped, pixelSize);
    // Each kind is stored as an "ordered" list; only the picture set above tells the kinds apart.
    m_text->formatText(tap.start, tap.length, "list", jsonString(QStringLiteral("ordered")));
}

void NotePageDecor::showListPicture(ListType type, int pixelSize) const {
    const auto picture = listTypePicture(type, themeIsDark());
    m_text->setListPicture(picture ? QUrl(*picture) : QUrl(), listTypeKeepsColors(type), pixelSize);
}

void NotePageDecor::setStatusBarColor(std::optional<QColor> color) {
    auto& locator = platform::ServiceLocator::instance();
    // Without a registered notifier the call does nothing.
    if (locator.isRegistered<StatusBarColorNotifier>())
        locator.get<StatusBarColorNotifier>()->setValue(color);
}

void NotePageDecor::showStatusBarOf(NoteBackground background) {
    setStatusBarColor(NoteBackgroundLook::of(background, themeIsDark()).statusBarColor);
}

} // namespace diary
