/*
 * Flattens the screen's state into the plain value the page draws from. Optional fields become
 * empty strings, zeros or flags, enums become names, and text measures and sticker geometry are
 * worked out by their own helpers. The result depends on the given state alone, so equal states
 * draw alike.
 */
#include "note_screen_view.h"

#include "note_screen_state.h"
#include "note_text_styler.h"
#include "sticker_layer.h"
#include "service/templates/template.h"
#include "service/templates/templates_model.h"

#include <cmath>

namespace diary {

NoteScreenView NoteScreenView::of(const NoteScreenState& s)
{
    NoteScreenView v;
    v.readOnly = s.readOnly;
    v.isCreateNoteMode = !s.note;
    v.isNoteUpdated = s.isNoteUpdated;
    v.onBackPressedInProgress = s.onBackPressedInProgress;
    const NoteTextStyle& style = s.noteTextStyle;
    v.alignment = NoteTextStyler::alignment(style);
    v.fontFamily = NoteTextStyler::fontFamily(style);
    v.textPixelSize = NoteTextStyler::textPixelSize(style);
    v.titlePixelSize = NoteTextStyler::titlePixelSize(style);
    v.datePixelSize = NoteTextStyler::datePixelSize(style);
    v.lineHeight = NoteTextStyler::lineHeight(style);
    v.textColorName = nameOf(style.textColorType);
    v.fontStyleName = nameOf(style.fontStyleType);
    v.fontSizeName = nameOf(style.fontSizeType);
    v.alignmentName = nameOf(style.alignmentType);
    v.backgroundName = nameOf(s.noteBackground);
    v.hasBackground = s.noteBackground != NoteBackground::empty;
    // Both palettes are filled in, so the value does not depend on which one is in use.
    v.lightLook = NoteBackgroundLook::of(s.noteBackground, false);
    v.darkLook = NoteBackgroundLook::of(s.noteBackground, true);
    v.listTypeName = s.listType ? nameOf(*s.listType) : QString();
    v.shouldShowListType = s.shouldShowListType;
    v.shouldShowStickerBottomSheet = s.shouldShowStickerBottomSheet;
    v.shouldShowListBottomSheet = s.shouldShowListBottomSheet;
    // Takes the content constraints along with the stickers, so a layout change calls for a new
    // view even when no sticker changed.
    v.stickers = StickerLayer(s.stickers, s.noteContentConstraints).viewList();
    // 0 stands for no active sticker; `hasActiveSticker` below tells the two cases apart without
    // relying on the id.
    v.activeStickerId = s.activeSticker ? double(s.activeSticker->stickerId) : 0;
    v.hasActiveSticker = s.activeSticker != nullptr;
    // Already true when the count equals the limit, that is, when no further sticker fits.
    v.isStickerLimited = s.stickers.size() >= size_t(stickerLimit);
    v.templateTutorialMode =
        s.templateTutorialMode ? templateTutorialModeName(*s.templateTutorialMode) : QString();
    v.suggestionTemplate = s.suggestionTemplate ? TemplateCatalogue::name(*s.suggestionTemplate) : QString();
    // A template or the stored entry asks for the PIN screen; only a defined PIN shows it.
    v.shouldShowPinScreen = (s.shouldShowPinScreen || (s.note && s.note->shouldShowPin())) && s.hasPinDefined;
    v.titleHeight = s.titleHeight;
    const BoxConstraints& area = s.noteContentConstraints;
    // The maximum sizes start as infinity, which would be no usable size for drawing: an unbounded
    // side becomes 0, while a width of 360 stays 360.
    v.stickerAreaWidth = std::isfinite(area.maxWidth) ? area.maxWidth : 0;
    v.stickerAreaHeight = std::isfinite(area.maxHeight) ? area.maxHeight : 0;
    return v;
}

} // namespace diary

#include "moc_note_screen_view.cpp"
