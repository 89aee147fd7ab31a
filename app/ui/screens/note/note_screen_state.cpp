/*
 * Supplies the note screen's default state, changed copies of a state, and the bar colours. A
 * state is not edited in place here: copyWith copies the current one and lays over it the fields
 * that the change set carries. The remove flags are applied last, so they override values set
 * earlier in the same call.
 */
#include "note_screen_state.h"

namespace diary {

const NoteScreenState& NoteScreenState::initial() {
    static const NoteScreenState state;
    return state;
}

NoteScreenState NoteScreenState::copyWith(const NoteScreenStateChanges& c) const {
    NoteScreenState s = *this;
    // An empty note means "keep", so copyWith has no way to clear the note.
    if (c.note)
        s.note = c.note;
    if (c.noteTextStyle)
        s.noteTextStyle = *c.noteTextStyle;
    if (c.listType)
        s.listType = c.listType;
    if (c.noteBackground)
        s.noteBackground = *c.noteBackground;
    if (c.readOnly)
        s.readOnly = *c.readOnly;
    if (c.savedNoteId)
        s.savedNoteId = *c.savedNoteId;
    if (c.onBackPressedInProgress)
        s.onBackPressedInProgress = *c.onBackPressedInProgress;
    if (c.stickers)
        s.stickers = *c.stickers;
    if (c.noteContentConstraints)
        s.noteContentConstraints = *c.noteContentConstraints;
    if (c.titleHeight)
        s.titleHeight = *c.titleHeight;
    if (c.isOnDoneButtonTap)
        s.isOnDoneButtonTap = *c.isOnDoneButtonTap;
    if (c.shouldShowStickerBottomSheet)
        s.shouldShowStickerBottomSheet = *c.shouldShowStickerBottomSheet;
    if (c.shouldShowListBottomSheet)
        s.shouldShowListBottomSheet = *c.shouldShowListBottomSheet;
    if (c.shouldShowListType)
        s.shouldShowListType = *c.shouldShowListType;
    if (c.templateTutorialMode)
        s.templateTutorialMode = c.templateTutorialMode;
    if (c.suggestionTemplate)
        s.suggestionTemplate = c.suggestionTemplate;
    if (c.shouldShowPinScreen)
        s.shouldShowPinScreen = *c.shouldShowPinScreen;
    if (c.hasPinDefined)
        s.hasPinDefined = *c.hasPinDefined;
    if (c.modeWasChanged)
        s.modeWasChanged = *c.modeWasChanged;
    if (c.isNoteUpdated)
        s.isNoteUpdated = *c.isNoteUpdated;
    if (c.activeSticker)
        s.activeSticker = c.activeSticker;
    // Clearing needs a flag of its own, since an empty activeSticker above already means "keep".
    // With both given, the sticker ends up removed.
    if (c.shouldRemoveActiveSticker)
        s.activeSticker.reset();
    if (c.shouldRemoveSuggestionTemplate)
        s.suggestionTemplate.reset();
    if (c.shouldRemoveTemplateTutorial)
        s.templateTutorialMode.reset();
    return s;
}

// The bar type counts only in the dark theme: there `first` gives 0xFF252525 and any other type
// 0xFF2C2C2C, both opaque.
QColor noteScreenBarColor(NoteScreenBarType type, bool dark) {
    if (!dark)
        return QColor(Qt::white);
    return QColor::fromRgba(type == NoteScreenBarType::first ? 0xFF252525u : 0xFF2C2C2Cu);
}

} // namespace diary
