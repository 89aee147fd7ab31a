/*
 * Holds the state of the screen on which one diary entry is read, edited, decorated and stored.
 * Title, text, mood, date and photos live in their own members; the rest sits in a state object
 * replaced through emitChanges. initNoteScreenStateWithData fills both and connects listeners that
 * keep working out whether the entry holds anything, which leaving the screen uses to choose
 * between storing and deleting. buildNote gathers all parts for a save. Coroutines that touch
 * members after a co_await first check that the object still exists. A second, small class decides
 * on the toolbar's promotion badges.
 */
#include "note_screen_cubit.h"

#include "ads/ads_plugin.h"
#include "analytics/analytics_events.h"
#include "analytics/analytics_helper.h"
#include "repository/notes_model.h"
#include "secure_access/secure_access_model.h"
#include "service/analytics_service.h"
#include "service/font_styles.h"
#include "service/preferences_service.h"
#include "service/templates/template_string.h"
#include "service/templates/templates_model.h"
#include "streak/streak_service.h"
#include "ui/di/model_scope.h"
#include "ui/di/privacy_model.h"
#include "ui/di/settings_model.h"
#include "ui/themes/theme_notifier.h"
#include "util/image_helper.h"
#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "ui/widgets/pickers/picker_locale.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QVariantMap>
#include <async/spawn.h>
#include <cmath>
#include <document/delta.h>
#include <locator/service_locator.h>
#include <nlohmann/json.hpp>
#include <time/clock.h>

namespace diary {

namespace {

platform::ServiceLocator& locator()
{
    return platform::ServiceLocator::instance();
}

// Does nothing when no notifier is registered. An empty colour clears the one set before.
void setStatusBarColor(std::optional<QColor> color)
{
    if (locator().isRegistered<StatusBarColorNotifier>())
        locator().get<StatusBarColorNotifier>()->setValue(color);
}

bool isDarkTheme()
{
    return ThemeNotifier::instance().value().isDark();
}

QColor themeColorOf(TextColorType type)
{
    const DiaryColors& colors = ThemeNotifier::instance().value().colors();
    switch (type) {
    case TextColorType::textPrimary:
        return colors.textPrimary;
    case TextColorType::textTertiary:
        return colors.textTertiary;
    case TextColorType::purple:
        return colors.purpleText;
    case TextColorType::pink:
        return colors.pinkText;
    case TextColorType::green:
        return colors.greenText;
    case TextColorType::red:
        return colors.redText;
    }
    // Reached only by a value outside the enumerators. The switch has no default, so the compiler
    // can warn about a new colour type that is not handled.
    return colors.textPrimary;
}

std::string alignValue(AlignmentType type)
{
    // The stored words are sides, not start and end: start is written as "left" and end as
    // "right".
    switch (type) {
    case AlignmentType::center:
        return "center";
    case AlignmentType::end:
        return "right";
    case AlignmentType::start:
        break;
    }
    return "left";
}

std::string fontValue(FontStyleType type)
{
    // Bold and italic are stored as faces of Nunito; every other style is stored under its family
    // name.
    if (type == FontStyleType::bold)
        return "Nunito-Bold";
    if (type == FontStyleType::italic)
        return "Nunito-Italic";
    return NoteFontStyle::fontFamily(type).toStdString();
}

std::string sizeValue(FontSizeType type)
{
    // h2 is the middle size and is stored as "large", so only h1 and h3 are tested.
    return type == FontSizeType::h1 ? "huge" : type == FontSizeType::h3 ? "small" : "large";
}

int titleSizeOf(FontSizeType type, FontStyleType fontStyle)
{
    // Caveat is set 2 pixels larger at every size: an h2 title takes 24 in other styles and 26 in
    // Caveat.
    const int base = type == FontSizeType::h1 ? 26 : type == FontSizeType::h2 ? 24 : 20;
    return fontStyle == FontStyleType::caveat ? base + 2 : base;
}

int dateSizeOf(FontSizeType type, FontStyleType fontStyle)
{
    const int base = type == FontSizeType::h1 ? 18 : type == FontSizeType::h2 ? 17 : 15;
    return fontStyle == FontStyleType::caveat ? base + 2 : base;
}

// Every background, font style and list kind is free.
QString freeFeature()
{
    return QStringLiteral("free");
}

// More text than the first screens show at the smallest size.
constexpr int firstScreensCharacters = 3000;

// The question style that inserted templates keep.
const std::string questionFont = jsonString(QStringLiteral("Nunito-SemiBold"));

} // namespace

// ---------------------------------------------------------------------------------------------

NoteScreenCubit::NoteScreenCubit(std::shared_ptr<StreakService> streakService)
    : BaseCubit(NoteScreenState::initial())
    , m_streakService(std::move(streakService))
    , m_richText(new RichTextController(this))
    , m_mood(new IntObservable(0, this))
    , m_date(new DateTimeObservable(platform::Clock::current()->now(), this))
    , m_imagePaths(new ImagePathsObservable(this))
{
    // These connections only tell the view to refresh. They last as long as the object; dispose
    // removes the content listeners connected on opening, not these.
    connect(this, &BaseCubitObject::stateChanged, this, &NoteScreenCubit::viewChanged);
    connect(this, &NoteScreenCubit::titleChanged, this, &NoteScreenCubit::viewChanged);
    connect(m_mood, &IntObservable::valueChanged, this, &NoteScreenCubit::viewChanged);
    connect(m_richText, &RichTextController::changed, this, &NoteScreenCubit::viewChanged);
    connect(m_date, &DateTimeObservable::valueChanged, this, &NoteScreenCubit::viewChanged);
}

NoteScreenCubit::~NoteScreenCubit() = default;

void NoteScreenCubit::emitChanges(const NoteScreenStateChanges& changes)
{
    // Fields left unset in the changes keep their present value. Clearing an optional field
    // therefore needs its own flag, such as shouldRemoveActiveSticker.
    emit(state().copyWith(changes));
}

void NoteScreenCubit::after(int ms, std::function<void()> step)
{
    // Parented to the holder: a holder that is gone runs nothing.
    platform::Clock::current()->timers().singleShot(std::chrono::milliseconds(ms), this, [this, step] {
        // The object can outlive dispose while a step is waiting, so being alive is not enough to
        // run it.
        if (!m_disposed)
            platform::guarded(step);
    });
}

void NoteScreenCubit::track(const AnalyticsEvent& event)
{
    // Not waited for, so tracking never holds up the screen.
    platform::spawn(AnalyticsService::instance().trackEvent(event));
}

// ---- opening

void NoteScreenCubit::initNoteScreenStateWithData(std::optional<Note> note, std::optional<QDateTime> dateTime,
                                                  std::optional<int> mood, bool readOnly)
{
    NoteScreenStateChanges opened;
    opened.note = note;
    opened.readOnly = readOnly;
    emitChanges(opened);

    Delta document;
    if (!note) {
        // Without an entry there is nothing to read, so the screen opens for editing whatever
        // readOnly was passed.
        emitChanges({.readOnly = false});
        m_hasData = false;
        m_date->setValue(dateTime.value_or(platform::Clock::current()->now()));
        m_imagePaths->setValue({});
        m_mood->setValue(mood.value_or(0));
        m_title.clear();
    } else {
        m_date->setValue(note->dateTime());
        m_hasData = true;
        document = openEntryContent(note->content());
        m_imagePaths->setValue(note->imagePathList());
        m_mood->setValue(note->mood());
        m_title = note->title();
        // Emitted before the text is loaded below, because styleAttributes and setFontStyle take
        // the style from the state.
        emitChanges({.noteTextStyle = note->noteTextStyle()});
    }
    NoteScreenStateChanges decorations;
    if (note) {
        // An entry stored without a background or list kind leaves these fields unset, so the
        // state keeps the value it has.
        if (!note->background().isEmpty())
            decorations.noteBackground = note->noteBackground();
        if (!note->listType().isEmpty())
            decorations.listType = valueByName<ListType>(note->listType());
        std::vector<StickerRef> stickers;
        for (const StickerData& sticker : *note->stickers())
            stickers.push_back(std::make_shared<const StickerData>(sticker));
        // Each sticker becomes a shared constant object. Moving or turning one replaces the
        // object, so earlier states keep theirs unchanged.
        decorations.stickers = std::move(stickers);
    }
    emitChanges(decorations);
    // The text and its style in one change: the body lays a long entry out once.
    m_richText->asOneChange([&] {
        // Loading formats the text with the entry's style, so the style must already be the opened
        // entry's and not the initial one.
        m_richText->setFontStyle(state().noteTextStyle.fontStyleType);
        // Read first: a long entry's lines beyond the first screens follow its first frame.
        if (state().readOnly)
            m_richText->loadFirstPart(document, styleAttributes(state().noteTextStyle), firstScreensCharacters);
        else
            m_richText->load(document, styleAttributes(state().noteTextStyle));
        // The list picture is needed only with a list kind; a kind without a picture passes an
        // empty address.
        if (state().listType) {
            const auto picture = listTypePicture(*state().listType, isDarkTheme());
            m_richText->setListPicture(picture ? QUrl(*picture) : QUrl(),
                                       listTypeKeepsColors(*state().listType), textPixelSize());
        }
    });

    // Connected once, and on the first opening only after the fields are filled. Filling them in
    // therefore neither marks the entry as updated nor triggers the immediate save in
    // onPhotosOrMoodChanged.
    if (!m_listenersAttached) {
        m_listenersAttached = true;
        connect(m_imagePaths, &ImagePathsObservable::valueChanged, this, &NoteScreenCubit::onPhotosOrMoodChanged);
        connect(m_mood, &IntObservable::valueChanged, this, &NoteScreenCubit::onPhotosOrMoodChanged);
        connect(this, &NoteScreenCubit::titleChanged, this, &NoteScreenCubit::onContentChanged);
        connect(m_richText, &RichTextController::changed, this, &NoteScreenCubit::onContentChanged);
        connect(m_richText, &RichTextController::edited, this, &NoteScreenCubit::onUserChange);
    }
    Q_EMIT hasDataChanged();
    // Also reaches onContentChanged, which works out m_hasData from what was really loaded and so
    // corrects the value assumed above.
    Q_EMIT titleChanged();
}

void NoteScreenCubit::onDidChangeDependencies()
{
    // Without a registered scope the model pointers stay as they are, and the methods using them
    // test for null first. Entries can then be edited but not stored.
    if (locator().isRegistered<ModelScope>()) {
        m_models = locator().get<ModelScope>().get();
        m_notesModel = m_models->get<NotesModel>();
        m_templatesModel = m_models->get<TemplatesModel>();
        m_privacyModel = m_models->get<PrivacyModel>();
        if (auto* settings = m_models->get<SettingsModel>())
            m_launchCount = settings->launchCount();
        if (auto* secure = m_models->get<SecureAccessModel>())
            emitChanges({.hasPinDefined = secure->hasPinDefined()});
    }
    measureTitleHeight();
}

void NoteScreenCubit::dispose()
{
    // Set first, so that steps and coroutines still waiting stop at their next check. With the
    // models cleared below, a save started later builds its note but stores nothing.
    m_disposed = true;
    cancelSuggestion();
    disconnect(m_imagePaths, nullptr, this, nullptr);
    disconnect(m_mood, &IntObservable::valueChanged, this, &NoteScreenCubit::onPhotosOrMoodChanged);
    disconnect(this, &NoteScreenCubit::titleChanged, this, &NoteScreenCubit::onContentChanged);
    disconnect(m_richText, &RichTextController::changed, this, &NoteScreenCubit::onContentChanged);
    disconnect(m_richText, &RichTextController::edited, this, &NoteScreenCubit::onUserChange);
    m_notesModel = nullptr;
    m_templatesModel = nullptr;
    m_privacyModel = nullptr;
    m_models = nullptr;
}

void NoteScreenCubit::measureTitleHeight()
{
    // One line as the title field lays it out (its own line height, no style factor): hiding an
    // empty title in read mode takes exactly this much (and its gap) off the content.
    QFont font(fontFamily());
    font.setPixelSize(titlePixelSize());
    font.setWeight(QFont::DemiBold);
    QTextLayout layout(QStringLiteral("Ag"), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // deviationFor adds this height for an empty title in read mode. The font metrics stand in
    // when the layout yields no line.
    emitChanges({.titleHeight = line.isValid() ? line.height() : QFontMetricsF(font).height()});
}

// ---- emptiness

bool NoteScreenCubit::isTextEmpty() const
{
    // Choosing a list kind counts as content even before anything is typed.
    return !state().listType && !m_richText->hasText();
}

bool NoteScreenCubit::noteStoredPhotosEmpty() const
{
    // A stored entry answers from the images it was stored with, a new one from the pictures on
    // screen. Where the difference matters, as in onBackPressed, the live list is passed to
    // isEmptyWith instead.
    return state().note ? !state().note->hasImages() : m_imagePaths->value().isEmpty();
}

void NoteScreenCubit::setHasData(bool value)
{
    // The signal is sent on a real change only, because updateHasData runs on every content
    // notice.
    if (m_hasData == value)
        return;
    m_hasData = value;
    Q_EMIT hasDataChanged();
}

bool NoteScreenCubit::isEmptyWith(bool photosEmpty) const
{
    // Mood 0 is no mood. A decoration alone, such as a sticker, a background or a text style that
    // differs from the default, is enough to make the entry count as filled.
    const NoteScreenState& s = state();
    return m_title.isEmpty() && isTextEmpty() && m_mood->value() == 0 && s.stickers.empty() &&
           s.noteBackground == NoteBackground::empty && s.noteTextStyle == NoteTextStyle() && photosEmpty;
}

void NoteScreenCubit::updateHasData()
{
    setHasData(!isEmptyWith(noteStoredPhotosEmpty()));
}

void NoteScreenCubit::onUserChange()
{
    // Only what the user changed counts: opening the entry, its late lines and caret moves
    // notify too, and must not have leaving ask about changes there are none of.
    updateHasData();
    // Emptying the entry does not set the mark, but neither does it take back one set earlier.
    if (m_hasData)
        emitChanges({.isNoteUpdated = true});
}

void NoteScreenCubit::onContentChanged()
{
    // Runs for every text or title notice, also for those not caused by the user, so it updates
    // m_hasData but leaves isNoteUpdated alone. Once there is a title or text, a pending template
    // suggestion is dropped.
    updateHasData();
    if (!m_title.isEmpty() || m_richText->hasText())
        cancelSuggestion();
    emitChanges({.shouldShowListType = m_richText->caretInList()});
}

void NoteScreenCubit::onPhotosOrMoodChanged()
{
    // Comes first because the test below reads the m_hasData it refreshes. Only an entry that is
    // already stored is saved at once; a new one waits until the user leaves or the app stops.
    onUserChange();
    if (state().note && m_hasData)
        platform::spawn(saveAtOnce());
}

void NoteScreenCubit::setTitle(const QString& title)
{
    // Compared after limiting, so typing past the limit changes nothing and sends no signal.
    const QString limited = limitTitle(title);
    if (limited == m_title)
        return;
    m_title = limited;
    Q_EMIT titleChanged();
    // titleChanged leads only to onContentChanged, which does not mark the entry as updated, so
    // that is done here. A title set before the entry was opened is not counted as an edit.
    if (m_listenersAttached)
        onUserChange();
}

// ---- building and storing

Note NoteScreenCubit::buildNote() const
{
    const NoteScreenState& s = state();
    // Once an entry is stored with the PIN flag, later saves keep it, even if this session did not
    // ask for it.
    const bool showPin = s.shouldShowPinScreen || (s.note && s.note->shouldShowPin());
    const QDateTime now = platform::Clock::current()->now();
    NoteDeltaOptions options;
    options.images = ImageHelper::getImagesBasenameString(m_imagePaths->value());
    options.style = s.noteTextStyle.toJsonString();
    options.background = nameOf(s.noteBackground);
    options.listType = s.listType ? nameOf(*s.listType) : QString();
    options.shouldShowPin = showPin;
    // Positions on screen have already been converted by updateStickersFromPreviousVersion, so a
    // stored note must not ask for that again.
    options.shouldUpdateStickerPosition = false;
    // Three cases: an entry that was loaded or stored keeps its id and gets a new update time, one
    // known only by savedNoteId does the same, and a new one gets a creation time and no id.
    if (s.note) {
        options.id = s.note->id();
        options.lastUpdatedDateTime = now;
    } else if (isSaved()) {
        options.id = s.savedNoteId;
        options.lastUpdatedDateTime = now;
    } else {
        options.creationDateTime = now;
    }
    std::vector<StickerData> stickers;
    for (const StickerRef& sticker : s.stickers) {
        stickers.push_back(*sticker);
        // A stored entry's stickers are saved as its rows, whatever id they were placed with.
        if (options.id != -1)
            stickers.back().stickerNoteId = options.id;
    }
    options.stickers = makeStickerList(std::move(stickers));
    // The export is the stored form already: no second trip through a parsed document.
    return Note::fromDeltaJson(m_date->value(), QString::fromStdString(m_richText->contentJson()), m_mood->value(),
                               m_title, std::move(options));
}

QCoro::Task<void> NoteScreenCubit::addNoteToDatabase()
{
    QPointer<NoteScreenCubit> self(this);
    // The note is built before anything is awaited, so what gets stored is the content at the
    // moment of the call.
    Note note = buildNote();
    if (!note.hasData() || !m_notesModel)
        co_return;
    if (m_streakService && m_models)
        m_streakService->recordValuableAction(*m_models);
    // The entry and its stickers are stored as one: killed in between, the entry would lose them.
    NotesModel* notes = m_notesModel;
    // The local pointer stays usable if dispose clears m_notesModel in the meantime. The lambda
    // captures by reference, which holds because this co_await keeps the outer frame alive until
    // the change is finished.
    co_await notes->inOneChange([&]() -> QCoro::Task<void> {
        const qint64 id = co_await notes->addNote(note);
        if (!self)
            co_return;
        // Stickers placed before the first store take the id the store gave.
        NoteScreenStateChanges stored = stickersOwnedBy(id);
        std::vector<StickerData> rows;
        for (const StickerRef& sticker : *stored.stickers)
            rows.push_back(*sticker);
        stored.savedNoteId = int(id);
        // From here on state().note is set, so the next save updates this row instead of adding a
        // second one.
        stored.note = note.copyWith({.id = id, .stickers = makeStickerList(rows)});
        emitChanges(stored);
        if (!rows.empty())
            co_await notes->addStickers(std::move(rows));
    });
}

NoteScreenStateChanges NoteScreenCubit::stickersOwnedBy(qint64 noteId) const
{
    // Returns the changes without emitting them, so the caller can add the note and publish
    // everything in one step. Sticker ids stay the same and only the owner changes.
    NoteScreenStateChanges changes;
    std::vector<StickerRef> stickers;
    for (const StickerRef& sticker : state().stickers) {
        StickerData row = *sticker;
        row.stickerNoteId = noteId;
        stickers.push_back(std::make_shared<const StickerData>(row));
    }
    // The selection follows its sticker into the renumbered list.
    if (const StickerRef active = state().activeSticker) {
        for (const StickerRef& sticker : stickers)
            if (sticker->stickerId == active->stickerId)
                changes.activeSticker = sticker;
    }
    changes.stickers = std::move(stickers);
    return changes;
}

QCoro::Task<std::optional<Note>> NoteScreenCubit::updateDatabaseNote(bool deleteWhenEmpty)
{
    Note note = buildNote();
    // An entry that was never stored, or a screen without a model, gets its built note back
    // unsaved.
    if (note.id() == -1 || !m_notesModel)
        co_return note;
    if (m_noteDeleted) {
        // Deleted when the app stopped, written again since: stored anew.
        if (!note.hasData())
            co_return note;
        QPointer<NoteScreenCubit> self(this);
        const qint64 created = platform::Clock::current()->now().toSecsSinceEpoch();
        // Id -1 makes this a new row, and the creation key in seconds is taken afresh, so nothing
        // refers to the row that was deleted.
        Note fresh = note.copyWith({.id = -1, .creationDateTimeKey = created});
        const qint64 id = co_await m_notesModel->addNote(std::move(fresh));
        // The model is tested again because dispose may have cleared it during the wait.
        if (!self || !m_notesModel)
            co_return note;
        m_noteDeleted = false;
        // The screen's stickers too: the selection and later saves name the new row.
        NoteScreenStateChanges stored = stickersOwnedBy(id);
        std::vector<StickerData> rows;
        for (const StickerRef& sticker : *stored.stickers)
            rows.push_back(*sticker);
        note = note.copyWith({.id = id, .stickers = makeStickerList(std::move(rows))});
        stored.note = note;
        emitChanges(stored);
        // The second write is needed because the stickers carry the new row's id only now.
        co_await m_notesModel->updateNote(note);
        co_return note;
    }
    // With deleteWhenEmpty false an emptied entry is neither written nor deleted, and the row
    // keeps its last stored content.
    if (note.hasData())
        co_await m_notesModel->updateNote(note);
    else if (deleteWhenEmpty)
        co_await m_notesModel->deleteNote(note);
    co_return note;
}

QCoro::Task<void> NoteScreenCubit::saveAtOnce()
{
    // Leaving decides about an entry emptied here: Done, back and app-stopped delete it.
    co_await updateDatabaseNote(false);
}

QCoro::Task<void> NoteScreenCubit::onDoneButtonTap(Action navigateToMainWithResult)
{
    QPointer<NoteScreenCubit> self(this);
    // From this point setNoteContentConstraints ignores new sizes, so sticker positions keep the
    // scale they were placed in while the screen changes over.
    emitChanges({.isOnDoneButtonTap = true});
    measureTitleHeight();
    setStatusBarColor(std::nullopt);
    unselectActiveSticker();
    m_bodyFocused = false;
    Q_EMIT focusCleared();

    NoteScreenEvents::SaveClickValues values;
    std::optional<Note> saved;
    if (!state().note) {
        co_await addNoteToDatabase();
        if (!self)
            co_return;
        values.from = QStringLiteral("new");
        // Built again after storing, so it carries the id that the store gave. For an empty entry
        // nothing was stored and the note still has none.
        saved = buildNote();
    } else {
        saved = co_await updateDatabaseNote();
        if (!self)
            co_return;
        values.from = QStringLiteral("edit");
    }

    const Note& note = *saved;
    const QStringList names = note.imageNameList();
    const NoteTextStyle style = note.noteTextStyle();
    qint64 totalSize = 0;
    for (const QString& name : names)
        totalSize += ImageHelper::getImageSize(name);
    values.isMoodAdded = note.mood() != 0;
    values.isPhotoAdded = !note.images().isEmpty();
    values.imageCount = int(names.size());
    // A whole-number average: sizes 100 and 201 give 150. No pictures give 0 and avoid a division
    // by zero.
    values.imageAverageSize = names.isEmpty() ? 0 : totalSize / names.size();
    values.font = style.fontStyleType != FontStyleType::base;
    values.align = style.alignmentType != AlignmentType::start;
    values.size = style.fontSizeType != FontSizeType::h2;
    values.color = style.textColorType != TextColorType::textPrimary;
    values.background = note.background() != nameOf(NoteBackground::empty);
    values.stickers = int(note.stickers()->size());
    // True if at least one decoration differs from its default; mood and pictures do not count.
    values.customized =
        values.stickers > 0 || values.font || values.align || values.size || values.color || values.background;
    values.isPhotoLimitReached = values.imageCount == photoLimit;
    values.imageRange = AnalyticsHelper().getImageRange(values.imageCount, AnalyticsImageRangePatternType::noteScreen);
    track(NoteScreenEvents::saveClick(values));

    // A new entry leaves the screen, while an edited one stays open in read mode and takes the
    // saved note as its stored form.
    if (values.from == QLatin1String("new")) {
        if (navigateToMainWithResult)
            navigateToMainWithResult();
    } else {
        switchToReadMode();
        emitChanges({.note = note});
    }
    platform::spawn(AdsPlugin::instance().showInterstitial(InterstitialPlacement::saveNote));
}

QCoro::Task<bool> NoteScreenCubit::onBackPressed(Action navigateToMainWithResult, Action navigateToMainIfAbsent)
{
    QPointer<NoteScreenCubit> self(this);
    emitChanges({.onBackPressedInProgress = true});
    setStatusBarColor(std::nullopt);

    // The branches cover a new entry, a stored one being edited, and a stored one being read.
    // False is returned when the press ended in storing the entry, or when the object is gone.
    // Otherwise navigateToMainIfAbsent runs and the result is true.
    if (!state().readOnly && !state().note) {
        if (m_hasData) {
            co_await addNoteToDatabase();
            if (!self)
                co_return false;
            if (navigateToMainWithResult)
                navigateToMainWithResult();
            co_return false;
        }
        track(NoteScreenEvents::editModeClose(false));
    } else if (!state().readOnly) {
        if (m_hasData) {
            co_await updateDatabaseNote();
            if (!self)
                co_return false;
            // Leaving edit mode uses up this press; the entry stays open for reading.
            switchToReadMode();
        } else {
            // The user emptied a stored entry while editing, so leaving deletes it.
            co_await deleteNoteFromDatabase(*state().note);
            if (!self)
                co_return false;
            track(NoteScreenEvents::editModeClose(false));
        }
    } else if (state().note && (!m_hasData || isEmptyWith(m_imagePaths->value().isEmpty()))) {
        // Emptied in read mode, also by deleting its last photo in the viewer: the flag counts
        // the photos it was stored with, so it is judged as it stands now, as saving does.
        co_await deleteNoteFromDatabase(*state().note);
        if (!self)
            co_return false;
        track(NoteScreenEvents::editModeClose(true));
    }
    if (navigateToMainIfAbsent)
        navigateToMainIfAbsent();
    co_return true;
}

QCoro::Task<void> NoteScreenCubit::onApplicationStoppedListener()
{
    // Uses the same rule as leaving: filled entries are stored, emptied stored ones deleted. After
    // addNoteToDatabase the state holds the note, so a second stop updates that row.
    if (m_hasData) {
        if (!state().note)
            co_await addNoteToDatabase();
        else
            co_await updateDatabaseNote();
    } else if (state().note) {
        // A stored entry emptied here is not kept half-way.
        co_await deleteNoteFromDatabase(*state().note);
    }
}

QCoro::Task<void> NoteScreenCubit::deleteNoteFromDatabase(Note note)
{
    if (!m_notesModel || m_noteDeleted)
        co_return;
    // Set before the wait, so a second call arriving during it does not delete twice.
    // updateDatabaseNote clears the flag when the entry is written anew.
    m_noteDeleted = true;
    co_await m_notesModel->deleteNote(std::move(note));
}

// ---- modes, focus and caret

void NoteScreenCubit::switchToEditMode()
{
    emitChanges({.readOnly = false, .modeWasChanged = true});
}

void NoteScreenCubit::switchToReadMode()
{
    emitChanges({.readOnly = true});
}

void NoteScreenCubit::onEditButtonTap()
{
    track(NoteScreenEvents::editClick());
    switchToEditMode();
    // No touch keyboard to raise on the desktop: the text takes the keys at once, at its end.
    Q_EMIT bodyFocusRequested();
    moveCaretToEnd();
}

void NoteScreenCubit::onTextEditorTap(int position)
{
    // Acts only on the tap that leaves read mode. The tapped position becomes the caret, so
    // editing starts where the user pointed.
    if (!state().readOnly || m_disposed)
        return;
    unselectActiveSticker();
    switchToEditMode();
    Q_EMIT bodyFocusRequested();
    setCaret(position);
}

void NoteScreenCubit::onTitleTap()
{
    if (!state().readOnly || m_disposed)
        return;
    unselectActiveSticker();
    switchToEditMode();
    // The position is the title's length in UTF-16 units, which puts the caret at its end.
    Q_EMIT titleFocusRequested(int(m_title.size()));
}

void NoteScreenCubit::onTitleSubmitted()
{
    m_titleFocused = false;
    Q_EMIT bodyFocusRequested();
    // The caret goes to the start of the text 200 ms after the focus request, and not at all if
    // the screen has been disposed by then.
    after(200, [this] { setCaret(0); });
}

void NoteScreenCubit::onNoteScreenScrollViewTap()
{
    // A tap beside the text starts editing only from read mode with the text unfocused. In every
    // case it closes open sheets and drops the sticker selection.
    if (state().readOnly && !m_bodyFocused) {
        switchToEditMode();
        Q_EMIT bodyFocusRequested();
        moveCaretToEnd();
    }
    deactivateStickerBottomSheetIfNeeded();
    if (hasActiveSticker())
        unselectActiveSticker();
    deactivateListBottomSheetIfNeeded();
}

void NoteScreenCubit::onDateSelectorButtonTap()
{
    unselectActiveSticker();
    deactivateStickerBottomSheetIfNeeded();
    deactivateListBottomSheetIfNeeded();
    switchToEditMode();
}

void NoteScreenCubit::setCaret(int position)
{
    m_richText->setSelection(position, position);
    // Sends the position read back from the controller, so the view and the controller agree on
    // where the caret is.
    Q_EMIT bodyCaretRequested(m_richText->selectionStart());
}

void NoteScreenCubit::moveCaretToEnd()
{
    // Before the document's final line break: an entry opens with exactly one, whether or not
    // it was stored with it.
    const auto place = [this] { setCaret(qMax(0, m_richText->length() - 1)); };
    place();
    // The place is worked out again when the delay ends, so lines loaded in between are counted.
    // For "Hello\n" the length is 6 and the caret goes to 5; qMax keeps an empty document at 0.
    after(700, place);
}

void NoteScreenCubit::setBodyFocused(bool focused)
{
    // Repeated notices of the same focus state stop here, so the event is tracked once for each
    // time the text gains focus.
    if (focused == m_bodyFocused)
        return;
    m_bodyFocused = focused;
    if (!focused)
        return;
    track(NoteScreenEvents::addDescriptionClick());
    // Asks for the focus once more after half a second, unless the screen is disposed first.
    after(500, [this] { Q_EMIT bodyFocusRequested(); });
}

void NoteScreenCubit::setTitleFocused(bool focused)
{
    m_titleFocused = focused;
}

void NoteScreenCubit::unfocusKeyboard()
{
    m_titleFocused = false;
    m_bodyFocused = false;
    Q_EMIT focusCleared();
}

void NoteScreenCubit::hideKeyboard()
{
    // Drops the focus in this object as well, so the next gain of focus is noticed by
    // setBodyFocused.
    unfocusKeyboard();
    Q_EMIT keyboardHideRequested();
}

void NoteScreenCubit::setSelectedMood(int mood)
{
    // The observable's signal does the rest: onPhotosOrMoodChanged marks the change and saves a
    // stored entry.
    m_mood->setValue(mood);
}

QString NoteScreenCubit::limitTitle(const QString& title)
{
    // Counts what a reader sees as one character, so an emoji made of several code units is never
    // cut in half. With a limit of 3, "abcd" reaches its third boundary at 3 and gives "abc".
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
    int count = 0;
    while (graphemes.toNextBoundary() != -1) {
        if (++count == titleLimit)
            return title.left(graphemes.position());
    }
    return title;
}

void NoteScreenCubit::applyStatusBarColor()
{
    setStatusBarColor(NoteBackgroundLook::of(state().noteBackground, isDarkTheme()).statusBarColor);
}

// ---- layout

void NoteScreenCubit::setNoteContentConstraints(double maxWidth, double maxHeight, double keyboardInset)
{
    // Positions must not be rescaled by a keyboard or during a drag.
    if (keyboardInset != 0 || state().isOnDoneButtonTap || hasActiveSticker())
        return;
    // Sticker positions are fractions of this size, so changing it moves every sticker on the
    // screen.
    BoxConstraints constraints;
    constraints.maxWidth = maxWidth;
    constraints.maxHeight = maxHeight;
    emitChanges({.noteContentConstraints = constraints});
}

void NoteScreenCubit::setScrollMetrics(double offset, double maxExtent)
{
    // onStickerBottomSheetTap places new stickers by the offset, and changePosition uses the
    // extent as its lower limit.
    m_scrollOffset = offset;
    m_maxScrollExtent = maxExtent;
}

void NoteScreenCubit::updateBarTypes(double appBarBottom, double contentTop, double contentBottom,
                                     double bottomBarTop)
{
    // A bar turns to the second look when content lies under it. With the top bar ending at 56,
    // content starting at 0 gives second and content starting at 56 gives first.
    const auto app = appBarBottom > contentTop ? NoteScreenBarType::second : NoteScreenBarType::first;
    const auto bottom = bottomBarTop < contentBottom ? NoteScreenBarType::second : NoteScreenBarType::first;
    if (app == m_appBarType && bottom == m_bottomBarType)
        return;
    m_appBarType = app;
    m_bottomBarType = bottom;
    Q_EMIT barTypesChanged();
}

void NoteScreenCubit::setTemplateIconRect(const QRectF& rect)
{
    // The first valid rectangle is kept; later ones, for instance after scrolling, are ignored.
    if (!m_templateIconRect && rect.isValid())
        m_templateIconRect = rect;
}

// ---- text style

void NoteScreenCubit::formatWholeText(const std::string& key, const std::string& value)
{
    // Over the whole text, the final line break included: its line's typing format carries the
    // style into what is typed next.
    m_richText->formatText(0, m_richText->length(), key, value);
}

std::vector<std::pair<std::string, std::string>> NoteScreenCubit::styleAttributes(const NoteTextStyle& style,
                                                                                 bool withFontStyle)
{
    // The values are JSON text, quotes included, as the document stores them. Leaving the font out
    // lets addTemplateToNote restyle the whole text without touching the questions' own font.
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("align", jsonString(QString::fromStdString(alignValue(style.alignmentType))));
    if (withFontStyle)
        out.emplace_back("font", jsonString(QString::fromStdString(fontValue(style.fontStyleType))));
    out.emplace_back("color", jsonString(RichTextController::colorAttribute(themeColorOf(style.textColorType))));
    out.emplace_back("size", jsonString(QString::fromStdString(sizeValue(style.fontSizeType))));
    return out;
}

void NoteScreenCubit::onShowEditTextStyleSheet()
{
    track(NoteScreenEvents::addTextStyleClick());
    // Opening the sheet is enough to count the new styles as seen.
    NewFeatureManager::instance().setNewTextFontStylesWasShown();
}

bool NoteScreenCubit::hasNewFontStyleLabels() const
{
    return NewFeatureManager::instance().hasNewTextFontStyles();
}

bool NoteScreenCubit::isTextFontStyleSupported() const
{
    return NewFeatureManager::instance().isNewFontsAvailable();
}

void NoteScreenCubit::onChangeFontStyle(FontStyleType type)
{
    track(NoteScreenEvents::textStyleFontClick(freeFeature()));
    // The style is kept twice: in the state, from which buildNote stores it, and in the text's
    // attributes. Both must change together. The state goes first, so a change notice from the
    // text finds the new style when updateHasData compares it.
    NoteTextStyle style = state().noteTextStyle;
    style.fontStyleType = type;
    emitChanges({.noteTextStyle = style});
    m_richText->setFontStyle(type);
    formatWholeText("font", jsonString(QString::fromStdString(fontValue(type))));
}

void NoteScreenCubit::onChangeTextColor(TextColorType type)
{
    track(NoteScreenEvents::textStyleColorClick());
    NoteTextStyle style = state().noteTextStyle;
    style.textColorType = type;
    emitChanges({.noteTextStyle = style});
    // The colour is written as the value it has in the current theme, while the state remembers
    // the type.
    formatWholeText("color", jsonString(RichTextController::colorAttribute(themeColorOf(type))));
}

void NoteScreenCubit::onChangeFontSize(FontSizeType type)
{
    track(NoteScreenEvents::textStyleSizeClick());
    NoteTextStyle style = state().noteTextStyle;
    style.fontSizeType = type;
    emitChanges({.noteTextStyle = style});
    formatWholeText("size", jsonString(QString::fromStdString(sizeValue(type))));
}

void NoteScreenCubit::onChangeAlignment(AlignmentType type)
{
    track(NoteScreenEvents::textStyleAlignClick());
    NoteTextStyle style = state().noteTextStyle;
    style.alignmentType = type;
    emitChanges({.noteTextStyle = style});
    formatWholeText("align", jsonString(QString::fromStdString(alignValue(type))));
}

void NoteScreenCubit::changeFontStyle(const QString& name)
{
    // A name that matches no style is ignored, as in the three methods that follow.
    if (const auto v = valueByName<FontStyleType>(name))
        onChangeFontStyle(*v);
}

void NoteScreenCubit::changeTextColor(const QString& name)
{
    if (const auto v = valueByName<TextColorType>(name))
        onChangeTextColor(*v);
}

void NoteScreenCubit::changeFontSize(const QString& name)
{
    if (const auto v = valueByName<FontSizeType>(name))
        onChangeFontSize(*v);
}

void NoteScreenCubit::changeAlignment(const QString& name)
{
    if (const auto v = valueByName<AlignmentType>(name))
        onChangeAlignment(*v);
}

void NoteScreenCubit::trackTextStyleSave()
{
    const NoteTextStyle& s = state().noteTextStyle;
    track(NoteScreenEvents::textStyleSave(nameOf(s.alignmentType), nameOf(s.fontSizeType), nameOf(s.textColorType),
                                          nameOf(s.fontStyleType)));
}

int NoteScreenCubit::alignment() const
{
    // Returns Qt alignment flags for the view; start is always the left side, matching alignValue.
    switch (state().noteTextStyle.alignmentType) {
    case AlignmentType::center:
        return Qt::AlignHCenter;
    case AlignmentType::end:
        return Qt::AlignRight;
    case AlignmentType::start:
        break;
    }
    return Qt::AlignLeft;
}

QString NoteScreenCubit::fontFamily() const
{
    // The stored family name is mapped to the font face that is loaded for it.
    return NoteFontStyle::faceOf(NoteFontStyle::fontFamily(state().noteTextStyle.fontStyleType)).family;
}

int NoteScreenCubit::textPixelSize() const
{
    const NoteTextStyle& s = state().noteTextStyle;
    // The controller supplies the size, so the list picture and the text are drawn to the same
    // measure.
    return RichTextController::pixelSizeOf(s.fontSizeType, s.fontStyleType);
}

int NoteScreenCubit::titlePixelSize() const
{
    const NoteTextStyle& s = state().noteTextStyle;
    return titleSizeOf(s.fontSizeType, s.fontStyleType);
}

int NoteScreenCubit::datePixelSize() const
{
    const NoteTextStyle& s = state().noteTextStyle;
    return dateSizeOf(s.fontSizeType, s.fontStyleType);
}

double NoteScreenCubit::lineHeight() const
{
    return RichTextController::lineHeightOf(state().noteTextStyle.fontStyleType);
}

// ---- background

void NoteScreenCubit::onShowBackgroundsSheet()
{
    track(NoteScreenEvents::addBackgroundClick());
    NewFeatureManager::instance().setNewBackgroundsWasShown();
}

bool NoteScreenCubit::hasNewBackgroundLabels() const
{
    return NewFeatureManager::instance().hasNewBackgrounds();
}

void NoteScreenCubit::onChangeBackground(NoteBackground background)
{
    track(NoteScreenEvents::addBackgroundChoose(nameOf(background), freeFeature()));
    // applyStatusBarColor reads the background from the state, so the state must change first.
    emitChanges({.noteBackground = background});
    applyStatusBarColor();
    setHasData(true);
}

void NoteScreenCubit::changeBackground(const QString& name)
{
    if (const auto v = valueByName<NoteBackground>(name))
        onChangeBackground(*v);
}

void NoteScreenCubit::trackAddBackgroundSave(bool doneButton)
{
    // Tells a sheet closed with its button from one closed in another way.
    track(NoteScreenEvents::addBackgroundSave(nameOf(state().noteBackground),
                                              doneButton ? AnalyticsClickType::doneButton : AnalyticsClickType::other));
}

NoteBackgroundLook NoteScreenCubit::backgroundLook(bool dark) const
{
    return NoteBackgroundLook::of(state().noteBackground, dark);
}

// ---- lists

void NoteScreenCubit::activateListBottomSheet()
{
    emitChanges({.shouldShowListBottomSheet = true});
}

void NoteScreenCubit::deactivateListBottomSheetIfNeeded()
{
    // The save event is sent only if the sheet was open, so callers can use this method at any
    // time.
    if (!state().shouldShowListBottomSheet)
        return;
    emitChanges({.shouldShowListBottomSheet = false});
    track(NoteScreenEvents::noteListSave(state().listType ? std::optional<QString>(nameOf(*state().listType))
                                                          : std::nullopt));
}

void NoteScreenCubit::onListTypeTap(ListType listType)
{
    setHasData(true);
    const int start = m_richText->selectionStart();
    const int length = m_richText->selectionEnd() - start;
    // Tapping the kind already in use on a list line switches the list off, while another kind
    // replaces the picture. With a selection from 4 to 9, start is 4 and length 5; without one the
    // length is 0 and the caret's line is meant.
    if (m_richText->styleAtCaret().contains("list") && state().listType == listType) {
        // Off for the selected lines; the kind stays and keeps drawing any other list lines.
        m_richText->formatText(start, length, "list", {});
    } else {
        emitChanges({.listType = listType});
        const auto picture = listTypePicture(listType, isDarkTheme());
        m_richText->setListPicture(picture ? QUrl(*picture) : QUrl(), listTypeKeepsColors(listType), textPixelSize());
        // Every kind is stored in the text as "ordered". Which one it is lives in the state's
        // listType and the picture set above, so an entry has one kind for all its lists.
        m_richText->formatText(start, length, "list", jsonString(QStringLiteral("ordered")));
    }
    track(NoteScreenEvents::noteListChoose(freeFeature()));
    emitChanges({.shouldShowListType = m_richText->caretInList()});
}

void NoteScreenCubit::listTypeTap(const QString& name)
{
    if (const auto v = valueByName<ListType>(name))
        onListTypeTap(*v);
}

bool NoteScreenCubit::deactivateBottomSheetsIfNeeded()
{
    // The result tells whether a sheet was open, so the caller knows if the action was used up by
    // closing it.
    if (!state().shouldShowStickerBottomSheet && !state().shouldShowListBottomSheet)
        return false;
    unselectActiveSticker();
    deactivateStickerBottomSheetIfNeeded();
    deactivateListBottomSheetIfNeeded();
    return true;
}

// ---- stickers

void NoteScreenCubit::activateStickerBottomSheet()
{
    emitChanges({.shouldShowStickerBottomSheet = true});
}

void NoteScreenCubit::deactivateStickerBottomSheetIfNeeded()
{
    if (!state().shouldShowStickerBottomSheet)
        return;
    emitChanges({.shouldShowStickerBottomSheet = false});
    track(NoteScreenEvents::addStickerSave());
}

QPointF NoteScreenCubit::relativePosition(QPointF point) const
{
    const BoxConstraints& c = state().noteContentConstraints;
    // A content size of 360 by 640 turns the point (90, 320) into (0.25, 0.5). Further down a
    // scrolled text y can exceed 1. Before the first layout a zero size would give infinity or
    // NaN, which becomes (0, 0) so that no broken position is stored.
    const double x = point.x() / c.maxWidth;
    const double y = point.y() / c.maxHeight;
    if (!std::isfinite(x) || !std::isfinite(y))
        return {0, 0};
    return {x, y};
}

void NoteScreenCubit::onStickerBottomSheetTap(StickerType type)
{
    unselectActiveSticker();
    const BoxConstraints& c = state().noteContentConstraints;
    // Before the first store this is not yet a real row id; stickersOwnedBy puts in the right one
    // after storing.
    const qint64 noteId = state().note ? state().note->id() : state().savedNoteId;
    const qint64 id = platform::Clock::current()->now().toMSecsSinceEpoch() * 1000;
    // Two stickers placed within one clock step still get their own ids.
    qint64 uniqueId = id;
    // Ids step by 1000 for each millisecond, which leaves room to count up: a second sticker at
    // clock value 5 gets 5001 instead of 5000.
    while (stickerById(uniqueId))
        ++uniqueId;
    // Placed a third of the way across and a twelfth of the height below the top of the visible
    // part. With 360 by 600 and a scroll offset of 200 that is the point (120, 250), stored as
    // about (0.33, 0.42).
    auto sticker = std::make_shared<const StickerData>(
        StickerData{uniqueId, noteId, type, relativePosition({c.maxWidth / 3, m_scrollOffset + c.maxHeight / 12}), 0.0});
    std::vector<StickerRef> stickers = state().stickers;
    stickers.push_back(sticker);
    emitChanges({.stickers = stickers, .activeSticker = sticker});
    setHasData(true);
}

void NoteScreenCubit::stickerTap(const QString& name)
{
    if (const auto v = valueByName<StickerType>(name))
        onStickerBottomSheetTap(*v);
}

StickerRef NoteScreenCubit::stickerById(qint64 id) const
{
    // Gives null for an unknown id, which the callers test for.
    for (const StickerRef& sticker : state().stickers)
        if (sticker->stickerId == id)
            return sticker;
    return nullptr;
}

void NoteScreenCubit::onChangeActiveSticker(const StickerRef& sticker)
{
    if (!sticker)
        return;
    // Clearing these lets the next move or turn of the selected sticker be tracked again.
    m_lastMovedStickerId = 0;
    m_lastRotatedStickerId = 0;
    m_bodyFocused = false;
    Q_EMIT focusCleared();
    std::vector<StickerRef> stickers;
    for (const StickerRef& s : state().stickers)
        if (s != sticker)
            stickers.push_back(s);
    // The selected sticker is moved to the end of the list, and that order is what stickerList
    // hands out and what gets saved.
    stickers.push_back(sticker);
    emitChanges({.stickers = stickers, .activeSticker = sticker});
    deactivateStickerBottomSheetIfNeeded();
    switchToEditMode();
}

void NoteScreenCubit::selectSticker(double stickerId)
{
    // Ids cross to the view as doubles. Made from the clock they are near 1.8e15, below 2^53
    // (about 9.0e15), so the conversion loses nothing.
    onChangeActiveSticker(stickerById(qint64(stickerId)));
}

void NoteScreenCubit::unselectActiveSticker()
{
    m_lastMovedStickerId = 0;
    m_lastRotatedStickerId = 0;
    // A flag is needed because an unset activeSticker in the changes would mean leaving the
    // selection alone.
    emitChanges({.shouldRemoveActiveSticker = true});
}

void NoteScreenCubit::replaceActiveSticker(StickerRef updated)
{
    std::vector<StickerRef> stickers;
    for (const StickerRef& s : state().stickers)
        if (s->stickerId != updated->stickerId)
            stickers.push_back(s);
    stickers.push_back(updated);
    emitChanges({.stickers = stickers, .activeSticker = updated});
    setHasData(true);
    deactivateStickerBottomSheetIfNeeded();
}

void NoteScreenCubit::changePosition(const QPointF& localPosition)
{
    const StickerRef active = state().activeSticker;
    if (!active)
        return;
    // A drag calls this many times; remembering the sticker's id limits tracking to one event per
    // selection.
    if (m_lastMovedStickerId != active->stickerId) {
        m_lastMovedStickerId = active->stickerId;
        track(NoteScreenEvents::addStickerMove(nameOf(active->stickerType)));
    }
    const QPointF local = localPosition - QPointF(stickerLocalOffset, stickerLocalOffset);
    const double maxHeight = state().noteContentConstraints.maxHeight;
    // Only the vertical range is limited, and a move outside it is dropped, not clamped. With a
    // margin of 20, a scroll extent of 400 and a height of 600, y must lie between -20 and 980,
    // both excluded.
    if (local.y() <= -stickerMoveMargin || local.y() >= m_maxScrollExtent + maxHeight - stickerMoveMargin)
        return;
    StickerData moved = *active;
    moved.position = relativePosition(local);
    replaceActiveSticker(std::make_shared<const StickerData>(moved));
}

void NoteScreenCubit::changeRotation(double angle)
{
    const StickerRef active = state().activeSticker;
    // An angle of exactly 0 is ignored, and the sticker keeps its last rotation.
    if (!active || angle == 0)
        return;
    if (m_lastRotatedStickerId != active->stickerId) {
        m_lastRotatedStickerId = active->stickerId;
        track(NoteScreenEvents::addStickerRotate(nameOf(active->stickerType)));
    }
    StickerData rotated = *active;
    rotated.rotation = angle;
    replaceActiveSticker(std::make_shared<const StickerData>(rotated));
}

void NoteScreenCubit::onRemoveActiveStickerTap(const StickerRef& sticker)
{
    if (!sticker)
        return;
    // Works for any sticker, not just the selected one, and removes it by id.
    track(NoteScreenEvents::addStickerDelete(nameOf(sticker->stickerType)));
    std::vector<StickerRef> stickers;
    for (const StickerRef& s : state().stickers)
        if (s->stickerId != sticker->stickerId)
            stickers.push_back(s);
    emitChanges({.stickers = stickers});
    setHasData(true);
}

void NoteScreenCubit::removeSticker(double stickerId)
{
    onRemoveActiveStickerTap(stickerById(qint64(stickerId)));
}

double NoteScreenCubit::activeStickerId() const
{
    return state().activeSticker ? double(state().activeSticker->stickerId) : 0;
}

QVariantList NoteScreenCubit::stickerList() const
{
    QVariantList out;
    for (const StickerRef& s : state().stickers) {
        // Relies on sixteen stickers per pack in enum order: type 35 gives 35 / 16 = 2, which is
        // "emoji". The names below must keep the order of StickerPackType, because they also form
        // the folder in the picture path.
        const int pack = int(s->stickerType) / 16;
        static const char* const packs[] = {"standard", "cutie", "emoji", "watercolor"};
        out.append(QVariantMap{
            {QStringLiteral("id"), double(s->stickerId)},
            {QStringLiteral("type"), nameOf(s->stickerType)},
            {QStringLiteral("x"), s->position.x()},
            {QStringLiteral("y"), s->position.y()},
            {QStringLiteral("rotation"), s->rotation},
            {QStringLiteral("picture"), QStringLiteral("assets/note_screen/features/stickers/%1/%2.svg")
                                            .arg(QLatin1String(packs[pack]), nameOf(s->stickerType))},
        });
    }
    return out;
}

double NoteScreenCubit::deviationFor(const StickerData& sticker) const
{
    // Read and edit mode lay the content out alike but for an empty title and a missing mood,
    // which read mode leaves out: a sticker below them moves up with the text it was put on.
    const double moodLine = relativePosition({0, moodLineY}).y();
    // Stickers above the mood line do not move. The 0.03 widens the test upwards by that share of
    // the content height, which is 18 pixels at a height of 600.
    if (!state().readOnly || !(sticker.position.y() > moodLine - 0.03))
        return 0;
    double deviation = 0;
    // The result is in pixels, unlike the stored position. The two gaps add up, so an entry with
    // neither title nor mood returns the title's height, titleGap and moodLineY together.
    if (m_title.isEmpty())
        deviation += state().titleHeight + titleGap;
    if (m_mood->value() == 0)
        deviation += moodLineY;
    return deviation;
}

double NoteScreenCubit::getDeviationForStickerInReadMode(double stickerId) const
{
    const StickerRef sticker = stickerById(qint64(stickerId));
    return sticker ? deviationFor(*sticker) : 0;
}

QCoro::Task<void> NoteScreenCubit::updateStickersFromPreviousVersion()
{
    const auto& note = state().note;
    // Runs once per entry, since both ways out below clear the flag. The shift is computed from
    // the content size, so that size must be known before this is called.
    if (!note || !note->shouldUpdateStickerPosition())
        co_return;
    if (m_mood->value() == 0 && state().readOnly) {
        const double moodLine = relativePosition({0, moodLineY}).y();
        const QPointF shift = relativePosition({0, moodLineY});
        std::vector<StickerRef> stickers;
        for (const StickerRef& s : state().stickers) {
            // If the mood line lies at 0.1, a sticker at 0.5 moves to 0.6, while one at 0.05 stays
            // because it is not past 0.08.
            if (s->position.y() > moodLine - 0.02) {
                StickerData moved = *s;
                moved.position = s->position + shift;
                stickers.push_back(std::make_shared<const StickerData>(moved));
            } else {
                stickers.push_back(s);
            }
        }
        emitChanges({.stickers = stickers});
        emitChanges({.note = note->copyWith({.shouldUpdateStickerPosition = false})});
        // The moved positions are stored right away together with the cleared flag. If only one of
        // them were saved, the next opening would shift the stickers again or not at all.
        co_await updateDatabaseNote();
        co_return;
    }
    // No sticker needs to move, so the flag is cleared in the state alone and reaches the store
    // with the next save.
    emitChanges({.note = note->copyWith({.shouldUpdateStickerPosition = false})});
}

// ---- photos

void NoteScreenCubit::trackAddPhotoClick()
{
    track(NoteScreenEvents::addPhotoClick());
}

// ---- templates

void NoteScreenCubit::cancelSuggestion()
{
    // The object is the timer's context, so deleting it also drops the pending shot. Deleting null
    // does nothing, which makes repeated calls harmless.
    delete m_suggestionTimer;
    m_suggestionTimer = nullptr;
}

void NoteScreenCubit::onShowTemplateScreen()
{
    cancelSuggestion();
    track(TemplatesEvents::noteTemplatesOpen());
}

QCoro::Task<void> NoteScreenCubit::handleTemplateScreenResult(std::optional<Template> result,
                                                              bool isTemplateTutorialRequired)
{
    // Without a chosen template nothing is inserted, but the tutorial or the closing of the
    // overlay still follows.
    if (result)
        addTemplateToNote(*result, isTemplateTutorialRequired);
    if (isTemplateTutorialRequired) {
        QPointer<NoteScreenCubit> self(this);
        co_await platform::Clock::current()->timers().sleep(std::chrono::milliseconds(500));
        // The screen may have been left during the half second, in which case no tutorial is
        // shown.
        if (!self || m_disposed)
            co_return;
        co_await showTemplateTutorialIfNeeded();
    } else {
        hideTemplateOverlayIfNeeded();
        m_titleFocused = false;
    }
}

void NoteScreenCubit::addTemplateToNote(Template value, bool skipRequestKeyboard)
{
    Q_UNUSED(skipRequestKeyboard) // a desktop keyboard never pops up
    const QStringList questions = TemplateString::questions(value);
    const int firstLength = questions.isEmpty() ? 0 : int(questions.first().size());
    // The list format at the caret is switched off first, so that the questions are not added as
    // list items.
    if (m_richText->styleAtCaret().contains("list"))
        m_richText->formatText(m_richText->selectionStart(), m_richText->selectionEnd() - m_richText->selectionStart(),
                               "list", {});
    // A length of 1 is the final line break alone. Otherwise two breaks are put before it, leaving
    // an empty line: "Hi\n" becomes "Hi\n\n\n" and start is 4.
    if (m_richText->length() > 1)
        m_richText->insertText(m_richText->length() - 1, QStringLiteral("\n\n"));
    const int start = m_richText->length() - 1;
    for (const QString& question : questions) {
        // Read again for each question, because every insertion moves the end. Text goes in before
        // the final line break, which must stay last.
        const int at = m_richText->length() - 1;
        m_richText->insertText(at, question);
        m_richText->formatText(at, int(question.size()), "font", questionFont);
        m_richText->insertText(at + int(question.size()), QStringLiteral("\n\n"));
    }
    // With the base style the font is left out, so the questions keep the heavier face given
    // above. Any other style puts its own font over the whole text, questions included.
    const bool base = state().noteTextStyle.fontStyleType == FontStyleType::base;
    for (const auto& [key, attr] : styleAttributes(state().noteTextStyle, !base))
        formatWholeText(key, attr);
    if (m_title.isEmpty())
        setTitle(TemplateString::title(value));
    // Puts the caret on the line after the first question. With start 4 and the question "How?"
    // that is 4 + 4 + 1 = 9, just past the break that ends the question.
    const int caret = start + firstLength + 1;
    setCaret(caret);
    after(700, [this, caret] { setCaret(caret); });
    // Only the flag is set here; buildNote stores it with the entry and shouldShowPinScreen
    // combines it with whether a PIN exists.
    if (value == Template::friendsProfile)
        emitChanges({.shouldShowPinScreen = true});
}

QCoro::Task<bool> NoteScreenCubit::showTemplateTutorialIfNeeded()
{
    if (!m_templatesModel || !m_templatesModel->shouldShowTemplateTutorial())
        co_return false;
    QPointer<NoteScreenCubit> self(this);
    if (m_privacyModel)
        co_await m_privacyModel->waitForPinScreen();
    // Waiting for the PIN screen can take long, so both the object and the model are checked
    // again.
    if (!self || !m_templatesModel)
        co_return false;
    // Read after the wait, so it is the mode that applies now; none means there is nothing left to
    // show.
    const TemplateTutorialMode mode = m_templatesModel->templateTutorialMode();
    if (mode == TemplateTutorialMode::none)
        co_return false;
    // Recorded before the overlay appears, so leaving the app while it is open does not bring it
    // back.
    co_await m_templatesModel->setTemplateTutorialShown(m_launchCount);
    if (!self)
        co_return false;
    emitChanges({.templateTutorialMode = mode});
    co_return true;
}

void NoteScreenCubit::onTemplateTutorialCloseTap()
{
    emitChanges({.shouldRemoveTemplateTutorial = true});
    Q_EMIT bodyFocusRequested();
}

void NoteScreenCubit::postponeTemplateSuggestionIfNeeded()
{
    if (!m_templatesModel || !m_templatesModel->shouldShowTemplateSuggestion(m_launchCount) ||
        !m_templatesModel->suggestionTemplate())
        return;
    // A timer already running is replaced, so at most one suggestion is pending.
    cancelSuggestion();
    m_suggestionTimer = new QObject(this);
    platform::Clock::current()->timers().singleShot(std::chrono::seconds(10), m_suggestionTimer, [this] {
        // deleteLater, because the object is the context of the callback that is running at this
        // moment.
        m_suggestionTimer->deleteLater();
        m_suggestionTimer = nullptr;
        if (!m_disposed)
            platform::spawn(fireSuggestion());
    });
}

QCoro::Task<void> NoteScreenCubit::fireSuggestion()
{
    QPointer<NoteScreenCubit> self(this);
    if (m_privacyModel)
        co_await m_privacyModel->waitForPinScreen();
    if (!self || m_disposed)
        co_return;
    // The order clears the way for the overlay: sheets first, then screens above the note, then
    // the focus, and then half a second before it is shown.
    deactivateBottomSheetsIfNeeded();
    if (popRoutesAboveNote)
        popRoutesAboveNote();
    unfocusKeyboard();
    co_await platform::Clock::current()->timers().sleep(std::chrono::milliseconds(500));
    if (!self || m_disposed || !m_templatesModel)
        co_return;
    // Asked for again, since the model may have none left after the waits.
    const auto suggestion = m_templatesModel->suggestionTemplate();
    if (!suggestion)
        co_return;
    co_await m_templatesModel->setTemplateSuggestionShown(m_launchCount, *suggestion);
    if (!self)
        co_return;
    // The overlay appears only now, after the suggestion has been recorded as shown for this
    // launch count.
    emitChanges({.suggestionTemplate = *suggestion});
}

void NoteScreenCubit::onTemplateSuggestionCloseTap()
{
    emitChanges({.shouldRemoveSuggestionTemplate = true});
    Q_EMIT bodyFocusRequested();
}

void NoteScreenCubit::onTemplateSuggestionAnswerTap(Template value)
{
    // The overlay is closed before the template is inserted, so the caret set by addTemplateToNote
    // belongs to the open editor.
    emitChanges({.shouldRemoveSuggestionTemplate = true});
    addTemplateToNote(value);
}

bool NoteScreenCubit::hideTemplateOverlayIfNeeded()
{
    // The result tells whether an overlay was open and has been closed.
    if (!state().templateTutorialMode && !state().suggestionTemplate)
        return false;
    emitChanges({.shouldRemoveSuggestionTemplate = true, .shouldRemoveTemplateTutorial = true});
    return true;
}

// ---- queries

QString NoteScreenCubit::dateText() const
{
    const QString pattern = AppLocalizations::isAmPmTimeFormat() ? QStringLiteral("d MMM, y, hh:mm a")
                                                                  : QStringLiteral("d MMM, y, HH:mm");
    return DateFormat(pattern, pickerLocale({})).format(m_date->value());
}

QColor NoteScreenCubit::barColor(int barType, bool dark) const
{
    // The view passes the bar type as a plain number, which must be a valid NoteScreenBarType.
    return noteScreenBarColor(NoteScreenBarType(barType), dark);
}

bool NoteScreenCubit::shouldShowPinScreen() const
{
    // The wish for a PIN comes from this session or from the stored entry. Without a PIN defined
    // it has no effect.
    const bool stored = state().note && state().note->shouldShowPin();
    return (state().shouldShowPinScreen || stored) && state().hasPinDefined;
}

QString NoteScreenCubit::templateTutorialModeName() const
{
    // The prefix is required: inside the class the bare name would find this method instead of the
    // free function.
    return state().templateTutorialMode ? diary::templateTutorialModeName(*state().templateTutorialMode) : QString();
}

QString NoteScreenCubit::suggestionTemplateName() const
{
    return state().suggestionTemplate ? TemplateCatalogue::name(*state().suggestionTemplate) : QString();
}

// ---------------------------------------------------------------------------------------------

ToolbarIconCubit::ToolbarIconCubit(std::shared_ptr<PreferencesService> preferences)
    : BaseCubit(ToolbarIconState{})
    , m_preferences(std::move(preferences))
{
}

QString ToolbarIconCubit::preferenceKey(EditNoteOption option)
{
    // Indexed by the enum's value, so the order must match EditNoteOption. The name becomes part
    // of a stored key, and changing one would forget that the feature was tapped.
    static const char* const names[] = {"addTemplate", "addPhoto", "editTextStyle",
                                        "addLists", "addBackground", "addSticker"};
    return QStringLiteral("is_toolbar_feature_%1_clicked").arg(QLatin1String(names[int(option)]));
}

std::optional<EditNoteOption> ToolbarIconCubit::optionByName(const QString& name)
{
    // The loop ends at addSticker, so it relies on that being the last option. A name matching
    // none gives no option.
    for (int i = 0; i <= int(EditNoteOption::addSticker); ++i) {
        const auto option = EditNoteOption(i);
        if (preferenceKey(option) == QStringLiteral("is_toolbar_feature_%1_clicked").arg(name))
            return option;
    }
    return std::nullopt;
}

void ToolbarIconCubit::init(EditNoteOption option)
{
    // The first option stays for the object's life; later calls change nothing.
    if (m_option)
        return;
    m_option = option;
    if (!canShowNewMarker(option))
        return;
    const bool promoted = NewFeatureManager::instance().hasPromotion(option);
    const bool tapped = m_preferences->getBool(preferenceKey(option), false);
    // The badge shows only for a promoted feature the user has not tapped yet.
    emit(state().copyWith(promoted && !tapped));
}

void ToolbarIconCubit::initWith(const QString& optionName)
{
    if (const auto option = optionByName(optionName))
        init(*option);
}

void ToolbarIconCubit::hideBadgeIconIfNeeded()
{
    // Without an earlier init there is no option to store a tap for, so the call does nothing.
    if (!m_option || !canShowNewMarker(*m_option))
        return;
    // The tap is stored in the background while the badge disappears at once. init reads the same
    // key next time and keeps the badge hidden.
    platform::spawn(m_preferences->setBool(preferenceKey(*m_option), true));
    emit(state().copyWith(false));
}

} // namespace diary
