/*
 * Makes each next value of the note screen's state by laying a set of changes over a copy of the
 * current one, which stays untouched. It also supplies the shared starting state and the bar
 * colours.
 */
#include "note_screen_state.h"

namespace diary {

const NoteScreenState& NoteScreenState::initial() {
    static const NoteScreenState state;
    return state;
}

namespace {

// A given change replaces the field; an absent one keeps it.
template <typename T, typename C> void take(T& field, const C& change) {
    // Tests whether a change was given, not what it holds: a present `false` or 0 still replaces
    // the field, so `readOnly` can go from true to false.
    if (change)
        field = *change;
}

} // namespace

NoteScreenState NoteScreenState::copyWith(const NoteScreenStateChanges& c) const {
    NoteScreenState s = *this;
    if (c.note)
        s.note = c.note;
    take(s.noteTextStyle, c.noteTextStyle);
    if (c.listType)
        s.listType = c.listType;
    take(s.noteBackground, c.noteBackground);
    take(s.readOnly, c.readOnly);
    take(s.savedNoteId, c.savedNoteId);
    take(s.onBackPressedInProgress, c.onBackPressedInProgress);
    take(s.stickers, c.stickers);
    take(s.noteContentConstraints, c.noteContentConstraints);
    take(s.titleHeight, c.titleHeight);
    take(s.isOnDoneButtonTap, c.isOnDoneButtonTap);
    take(s.shouldShowStickerBottomSheet, c.shouldShowStickerBottomSheet);
    take(s.shouldShowListBottomSheet, c.shouldShowListBottomSheet);
    take(s.shouldShowListType, c.shouldShowListType);
    if (c.templateTutorialMode)
        s.templateTutorialMode = c.templateTutorialMode;
    if (c.suggestionTemplate)
        s.suggestionTemplate = c.suggestionTemplate;
    take(s.shouldShowPinScreen, c.shouldShowPinScreen);
    take(s.hasPinDefined, c.hasPinDefined);
    take(s.modeWasChanged, c.modeWasChanged);
    take(s.isNoteUpdated, c.isNoteUpdated);
    // A null pointer means "no change" here, so passing null does not unselect the sticker; only
    // the flag below does.
    if (c.activeSticker)
        s.activeSticker = c.activeSticker;
    // The clearing flags must stay after the assignments above, or a value given in the same call
    // would survive its own removal.
    if (c.shouldRemoveActiveSticker)
        s.activeSticker.reset();
    if (c.shouldRemoveSuggestionTemplate)
        s.suggestionTemplate.reset();
    if (c.shouldRemoveTemplateTutorial)
        s.templateTutorialMode.reset();
    return s;
}

// The type matters only in the dark palette; both bars are white in the light one.
QColor noteScreenBarColor(NoteScreenBarType type, bool dark) {
    if (!dark)
        return QColor(Qt::white);
    return QColor::fromRgba(type == NoteScreenBarType::first ? 0xFF252525u : 0xFF2C2C2Cu);
}

} // namespace diary
