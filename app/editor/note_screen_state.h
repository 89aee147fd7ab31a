#pragma once
#include "repository/note.h"
#include "repository/note_decorations.h"
#include "repository/note_text_style.h"
#include "repository/sticker_data.h"
#include "service/templates/template.h"
#include "service/templates/templates_model.h"

#include <QColor>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace diary {

// A placed sticker as the screen holds it: two records are the same sticker only when they are
// the same object.
using StickerRef = std::shared_ptr<const StickerData>;

// The layout constraints of the note's scrollable content.
struct BoxConstraints {
    double minWidth = 0;
    double maxWidth = std::numeric_limits<double>::infinity();
    double minHeight = 0;
    double maxHeight = std::numeric_limits<double>::infinity();

    friend bool operator==(const BoxConstraints&, const BoxConstraints&) = default;
};

struct NoteScreenStateChanges;

// Everything the note screen draws from; replaced, never changed in place.
struct NoteScreenState {
    std::optional<Note> note;
    NoteTextStyle noteTextStyle;
    std::optional<ListType> listType;
    NoteBackground noteBackground = NoteBackground::empty;
    bool readOnly = true;
    int savedNoteId = -1;
    bool onBackPressedInProgress = false;
    std::vector<StickerRef> stickers;
    BoxConstraints noteContentConstraints;
    double titleHeight = 0.0;
    bool isOnDoneButtonTap = false;
    bool shouldShowStickerBottomSheet = false;
    bool shouldShowListBottomSheet = false;
    bool shouldShowListType = false;
    std::optional<TemplateTutorialMode> templateTutorialMode;
    std::optional<Template> suggestionTemplate;
    bool shouldShowPinScreen = false;
    bool hasPinDefined = false;
    bool modeWasChanged = false;
    bool isNoteUpdated = false;
    StickerRef activeSticker{};

    static const NoteScreenState& initial();

    // An absent change keeps the field; `note` and `listType` cannot be cleared this way. The
    // three clearing flags win over a value given in the same call.
    NoteScreenState copyWith(const NoteScreenStateChanges& changes) const;

    friend bool operator==(const NoteScreenState&, const NoteScreenState&) = default;
};

struct NoteScreenStateChanges {
    std::optional<Note> note{};
    std::optional<NoteTextStyle> noteTextStyle{};
    std::optional<ListType> listType{};
    std::optional<NoteBackground> noteBackground{};
    std::optional<bool> readOnly{};
    std::optional<int> savedNoteId{};
    std::optional<bool> onBackPressedInProgress{};
    std::optional<std::vector<StickerRef>> stickers{};
    std::optional<BoxConstraints> noteContentConstraints{};
    std::optional<double> titleHeight{};
    std::optional<bool> isOnDoneButtonTap{};
    std::optional<bool> shouldShowStickerBottomSheet{};
    std::optional<bool> shouldShowListBottomSheet{};
    std::optional<bool> shouldShowListType{};
    std::optional<TemplateTutorialMode> templateTutorialMode{};
    std::optional<Template> suggestionTemplate{};
    std::optional<bool> shouldShowPinScreen{};
    std::optional<bool> hasPinDefined{};
    std::optional<bool> modeWasChanged{};
    std::optional<bool> isNoteUpdated{};
    StickerRef activeSticker{};
    bool shouldRemoveActiveSticker = false;
    bool shouldRemoveSuggestionTemplate = false;
    bool shouldRemoveTemplateTutorial = false;
};

// The look of the app bar and the bottom bar while the content scrolls.
enum class NoteScreenBarType { first, second };

// `first` is the page colour of an entry without background; `second` sets the bar apart.
QColor noteScreenBarColor(NoteScreenBarType type, bool dark);

} // namespace diary
