/*
 * Runs one diary entry's screen: it opens a stored or a new entry, follows the edits to it, and
 * stores, deletes or leaves it when the user finishes. initNoteScreenStateWithData spreads an
 * entry over a copied-on-change state, a rich text controller and small observables; buildNote
 * gathers them again for save. Their signals lead to refreshView, which publishes a view only when
 * it differs from the last one. m_hasData decides between storing and deleting, while
 * m_openFailure, m_noteDeleted and m_disposed limit what may still run. onDidChangeDependencies
 * has to supply the models before anything can be stored. Coroutines look at a QPointer before
 * using the holder again after a wait, since the screen may be gone by then.
 */
#include "note_screen_cubit.h"

#include "ads/ads_plugin.h"
#include "analytics/analytics_events.h"
#include "repository/notes_model.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"
#include "service/templates/template_string.h"
#include "service/templates/templates_model.h"
#include "streak/streak_service.h"
#include "models/model_scope.h"
#include "models/privacy_model.h"
#include "models/settings_model.h"
#include "util/image_helper.h"
#include "localizations/app_localizations.h"
#include "localizations/date_format.h"
#include "widgets/pickers/picker_locale.h"

#include <QTextBoundaryFinder>
#include <async/errors.h>
#include <async/spawn.h>
#include <document/delta.h>
#include <locator/service_locator.h>
#include <time/clock.h>

namespace diary {

namespace {

platform::ServiceLocator& locator()
{
    return platform::ServiceLocator::instance();
}

// More text than the first screens show at the smallest size.
constexpr int firstScreensCharacters = 3000;

// A save or a deletion asked of a screen that holds no entry it could write.
class EntryNotOpened : public platform::Exception {
public:
    using Exception::Exception;
};

} // namespace

// ---------------------------------------------------------------------------------------------

NoteScreenCubit::NoteScreenCubit(std::shared_ptr<StreakService> streakService)
    : BaseCubit(NoteScreenState::initial())
    , m_streakService(std::move(streakService))
    , m_richText(new RichTextController(this))
    , m_textStyler(m_richText)
    , m_pageDecor(m_richText)
    , m_mood(new IntObservable(0, this))
    , m_date(new DateTimeObservable(platform::Clock::current()->now(), this))
    , m_imagePaths(new ImagePathsObservable(this))
    , m_tutorial(new TemplateTutorial(this))
{
    connect(m_tutorial, &TemplateTutorial::suggestionDue, this, &NoteScreenCubit::onSuggestionDue);
    connect(this, &BaseCubitObject::stateChanged, this, &NoteScreenCubit::refreshView);
    connect(this, &NoteScreenCubit::titleChanged, this, &NoteScreenCubit::refreshView);
    connect(m_mood, &IntObservable::valueChanged, this, &NoteScreenCubit::refreshView);
    connect(m_richText, &RichTextController::changed, this, &NoteScreenCubit::refreshView);
    // Counts edited, not changed, because changed also comes with caret moves and loading.
    // afterUntouched compares this number to learn whether the text was edited during its wait.
    connect(m_richText, &RichTextController::edited, this, [this] { ++m_bodyEdits; });
    connect(m_date, &DateTimeObservable::valueChanged, this, &NoteScreenCubit::refreshView);
}

NoteScreenCubit::~NoteScreenCubit() = default;

// Callers fill in just the fields they change. An unset field means "keep", so clearing a value
// needs its own flag, such as shouldRemoveActiveSticker.
void NoteScreenCubit::emitChanges(const NoteScreenStateChanges& changes)
{
    emit(state().copyWith(changes));
}

// Runs step once, ms milliseconds from now. dispose does not cancel timers that are already
// waiting, so its flag is tested when the timer fires, not when it is set.
void NoteScreenCubit::after(int ms, std::function<void()> step)
{
    // Parented to the holder: a holder that is gone runs nothing.
    platform::Clock::current()->timers().singleShot(std::chrono::milliseconds(ms), this, [this, step] {
        if (!m_disposed)
            platform::guarded(step);
    });
}

// Remembers the edit count at the call and compares it when the timer fires. If the count was 7
// and a keystroke made it 8 meanwhile, the step is dropped.
void NoteScreenCubit::afterUntouched(int ms, std::function<void()> step)
{
    // A caret move that waits must not split what the user types meanwhile.
    const quint64 edits = m_bodyEdits;
    after(ms, [this, edits, step = std::move(step)] {
        if (m_bodyEdits == edits)
            step();
    });
}

// ---- opening

void NoteScreenCubit::initNoteScreenStateWithData(std::optional<Note> note, std::optional<QDateTime> dateTime,
                                                  std::optional<int> mood, bool readOnly)
{
    // Everything the stored entry holds is read before anything changes, by the readers the
    // store's check and a restore use: an entry that cannot be read leaves the holder as it was.
    Delta document;
    QStringList imagePaths;
    NoteScreenStateChanges decorations;
    if (note) {
        document = note->openDocument();
        imagePaths = note->imagePathList();
        decorations.noteTextStyle = note->noteTextStyle();
        decorations.noteBackground = note->noteBackground();
        decorations.listType = note->noteListType();
        std::vector<StickerRef> stickers;
        // Each sticker gets its own shared constant object. A later move or turn replaces that
        // object in the list instead of changing it in place.
        for (const StickerData& sticker : *note->stickers())
            stickers.push_back(std::make_shared<const StickerData>(sticker));
        decorations.stickers = std::move(stickers);
    }

    NoteScreenStateChanges opened;
    opened.note = note;
    opened.readOnly = readOnly;
    emitChanges(opened);
    // A new entry is editable whatever readOnly the caller passed, as there would be nothing to
    // read.
    if (!note) {
        emitChanges({.readOnly = false});
        m_hasData = false;
        m_date->setValue(dateTime.value_or(platform::Clock::current()->now()));
        m_imagePaths->setValue({});
        m_mood->setValue(mood.value_or(0));
        m_title.clear();
    } else {
        m_date->setValue(note->dateTime());
        m_hasData = true;
        m_imagePaths->setValue(imagePaths);
        m_mood->setValue(note->mood());
        m_title = note->title();
    }
    // Has to come before the text is loaded: the block below takes the font style, the text
    // attributes and the list type back out of state(), not out of the decorations variable.
    emitChanges(decorations);
    // The text and its style in one change: the body lays a long entry out once.
    m_richText->asOneChange([&] {
        m_richText->setFontStyle(state().noteTextStyle.fontStyleType);
        // Read first: a long entry's lines beyond the first screens follow its first frame.
        if (state().readOnly)
            m_richText->loadFirstPart(document, NoteTextStyler::attributes(state().noteTextStyle),
                                      firstScreensCharacters);
        else
            m_richText->load(document, NoteTextStyler::attributes(state().noteTextStyle));
        if (state().listType)
            m_pageDecor.showListPicture(*state().listType, textPixelSize());
    });

    // Attached after the first load, so that setting the photos and the mood above neither counts
    // as a user's change nor starts a save. The flag keeps a second call from connecting the
    // handlers twice, which would run each of them twice per signal.
    if (!m_listenersAttached) {
        m_listenersAttached = true;
        connect(m_imagePaths, &ImagePathsObservable::valueChanged, this, &NoteScreenCubit::onPhotosOrMoodChanged);
        connect(m_mood, &IntObservable::valueChanged, this, &NoteScreenCubit::onPhotosOrMoodChanged);
        connect(this, &NoteScreenCubit::titleChanged, this, &NoteScreenCubit::onContentChanged);
        connect(m_richText, &RichTextController::changed, this, &NoteScreenCubit::onContentChanged);
        connect(m_richText, &RichTextController::edited, this, &NoteScreenCubit::onUserChange);
    }
    // Besides telling the page, this runs onContentChanged, which works m_hasData out anew from
    // what was just loaded. A new entry handed a mood of 3 therefore counts as holding something,
    // although isNoteUpdated is not set by it.
    Q_EMIT titleChanged();
    refreshView();
}

// With no ModelScope registered the model pointers stay null and the screen still works, but save
// and deleteNoteFromDatabase then throw EntryNotOpened. The launch count stays empty when there is
// no SettingsModel, which keeps "unknown" apart from a count of 0.
void NoteScreenCubit::onDidChangeDependencies()
{
    if (locator().isRegistered<ModelScope>()) {
        m_models = locator().get<ModelScope>().get();
        m_notesModel = &NotesModel::instance();
        std::optional<qint64> launchCount;
        if (auto* settings = m_models->get<SettingsModel>())
            launchCount = settings->launchCount();
        m_tutorial->setModels(m_models->get<TemplatesModel>(), m_models->get<PrivacyModel>(), launchCount);
        if (auto* secure = m_models->get<SecureAccessModel>())
            emitChanges({.hasPinDefined = secure->hasPinDefined()});
    }
    measureTitleHeight();
}

// Sets m_disposed first, as waiting timers and the suggestion coroutine test it. Then it takes
// back the listeners that initNoteScreenStateWithData attached and drops the models. A save or
// deletion begun after this throws, because m_notesModel is null, so leaving has to store the
// entry beforehand.
void NoteScreenCubit::dispose()
{
    m_disposed = true;
    m_tutorial->cancelSuggestion();
    disconnect(m_imagePaths, nullptr, this, nullptr);
    // Names the slot, so that the mood's link to refreshView from the constructor survives; the
    // same goes for the title and the text below.
    disconnect(m_mood, &IntObservable::valueChanged, this, &NoteScreenCubit::onPhotosOrMoodChanged);
    disconnect(this, &NoteScreenCubit::titleChanged, this, &NoteScreenCubit::onContentChanged);
    disconnect(m_richText, &RichTextController::changed, this, &NoteScreenCubit::onContentChanged);
    disconnect(m_richText, &RichTextController::edited, this, &NoteScreenCubit::onUserChange);
    m_notesModel = nullptr;
    m_tutorial->clearModels();
    m_models = nullptr;
}

void NoteScreenCubit::failOpening(std::exception_ptr failure)
{
    // save and deleteNoteFromDatabase rethrow m_openFailure, and rethrowing a null pointer is
    // undefined behaviour, so a missing cause is replaced by a real exception.
    m_openFailure = failure ? failure : std::make_exception_ptr(EntryNotOpened("the entry was not opened"));
    m_tutorial->cancelSuggestion();
    // Shown read-only, with nothing to switch to edit mode. The view may be what failed: the
    // controller goes by the flag, whatever the page still shows.
    try {
        emitChanges({.readOnly = true});
        refreshView();
    } catch (...) {
    }
}

// The height follows from the text style in the state, so it has to be measured again once the
// style has changed; onDoneButtonTap does so before it saves. deviationFor passes the result on to
// the sticker layer.
void NoteScreenCubit::measureTitleHeight()
{
    emitChanges({.titleHeight = NoteTextStyler::titleLineHeight(state().noteTextStyle)});
}

// ---- emptiness

bool NoteScreenCubit::isTextEmpty() const
{
    // A chosen list type counts as text even with nothing typed, so an entry with only a list type
    // is kept rather than deleted as empty.
    return !state().listType && !m_richText->hasText();
}

bool NoteScreenCubit::noteStoredPhotosEmpty() const
{
    // For a stored entry this looks at the photos the state's note was built with, not at the
    // current paths. It can still say "not empty" after the last photo was removed, which is why
    // leave also asks isEmptyWith with the current paths.
    return state().note ? !state().note->hasImages() : m_imagePaths->value().isEmpty();
}

// Handlers for backgrounds, lists and stickers pass true outright. Title, text, mood and photo
// changes go through updateHasData instead, which weighs all the parts and can also set the flag
// back to false.
void NoteScreenCubit::setHasData(bool value)
{
    if (m_hasData == value)
        return;
    m_hasData = value;
    refreshView();
}

bool NoteScreenCubit::isEmptyWith(bool photosEmpty) const
{
    const NoteScreenState& s = state();
    // One part that differs from its default is enough to make the entry non-empty: with no title,
    // text, photos or decorations, a mood of 2 alone gives false here. The date is left out on
    // purpose of this test, since an entry has one from the start.
    return m_title.isEmpty() && isTextEmpty() && m_mood->value() == 0 && s.stickers.empty() &&
           s.noteBackground == NoteBackground::empty && s.noteTextStyle == NoteTextStyle() && photosEmpty;
}

void NoteScreenCubit::updateHasData()
{
    setHasData(!isEmptyWith(noteStoredPhotosEmpty()));
}

void NoteScreenCubit::onUserChange()
{
    // Numbers the user's changes so that a save can record which of them it covered. If a save
    // starts at 4 and the user edits during it, this becomes 5 while m_savedChanges ends at 4, and
    // the last edit still shows as unsaved.
    ++m_userChanges;
    // Only what the user changed counts: opening the entry, its late lines and caret moves
    // notify too, and must not have leaving ask about changes there are none of.
    updateHasData();
    if (m_hasData)
        emitChanges({.isNoteUpdated = true});
}

void NoteScreenCubit::onContentChanged()
{
    updateHasData();
    // The template suggestion is meant for an empty page, so the first title or text calls it off.
    // suggestionMayShow tests the same two things again before showing one.
    if (!m_title.isEmpty() || m_richText->hasText())
        m_tutorial->cancelSuggestion();
    // The text's changed signal comes with caret moves too, which keeps this flag in step as the
    // caret enters or leaves a list.
    emitChanges({.shouldShowListType = m_richText->caretInList()});
}

// A stored entry's photos and mood are saved at once, whereas title and text wait for Done, for
// leaving or for the app to stop. A new entry has no note in the state yet, so nothing is stored
// for it here.
void NoteScreenCubit::onPhotosOrMoodChanged()
{
    onUserChange();
    if (state().note && m_hasData)
        // Leaving decides about an entry emptied here: Done, back and app-stopped delete it.
        platform::spawn(save(false));
}

// The title is cut before it is compared, so typing past the limit yields the same text and counts
// as no change. Before the first opening has attached the listeners, a title set here is not
// counted as the user's edit.
void NoteScreenCubit::setTitle(const QString& title)
{
    const QString limited = limitTitle(title);
    if (limited == m_title)
        return;
    m_title = limited;
    Q_EMIT titleChanged();
    if (m_listenersAttached)
        onUserChange();
}

// ---- building and storing

Note NoteScreenCubit::buildNote() const
{
    // Gathers the entry from the state, the observables and the text without changing any of them,
    // so it can be called for every save. The result carries an id only if the entry is already
    // stored.
    const NoteScreenState& s = state();
    // The PIN mark is never lost by a save: it is set when the screen asked for it or when the
    // stored entry already had it.
    const bool showPin = s.shouldShowPinScreen || (s.note && s.note->shouldShowPin());
    const QDateTime now = platform::Clock::current()->now();
    NoteDeltaOptions options;
    options.images = ImageHelper::getImagesBasenameString(m_imagePaths->value());
    options.style = s.noteTextStyle.toJsonString();
    options.background = nameOf(s.noteBackground);
    options.listType = s.listType ? nameOf(*s.listType) : QString();
    // A decoration the user left as it was keeps its stored text: one this version does not
    // know (a later version's background) is shown as the default, not written over by it.
    if (s.note) {
        if (!s.note->style().isEmpty() && s.note->noteTextStyle() == s.noteTextStyle)
            options.style = s.note->style();
        if (!s.note->background().isEmpty() && s.note->noteBackground() == s.noteBackground)
            options.background = s.note->background();
        if (!s.note->listType().isEmpty() && s.note->noteListType() == s.listType)
            options.listType = s.note->listType();
    }
    options.shouldShowPin = showPin;
    // The stickers are written as they are placed now, so an entry saved once no longer passes the
    // test at the start of updateStickersFromPreviousVersion.
    options.shouldUpdateStickerPosition = false;
    // An entry with a note, or with just a savedNoteId, keeps its id and gets a new update time.
    // Otherwise only the creation time is set and no id is given; save takes an id of -1 to mean a
    // new entry.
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
    for (const StickerRef& sticker : s.stickers)
        stickers.push_back(*sticker);
    options.stickers = makeStickerList(std::move(stickers));
    // The export is the stored form already: no second trip through a parsed document.
    return Note::fromDeltaJson(m_date->value(), QString::fromStdString(m_richText->contentJson()), m_mood->value(),
                               m_title, std::move(options));
}

// Has three outcomes. A new entry, or one deleted earlier from this screen, is added through
// storeNew if it holds something; a stored one is updated; a stored one that is now empty is
// deleted, but only with deleteWhenEmpty. It returns the entry as stored and throws when opening
// failed or no store is there. After an update the caller has to put the result into the state
// itself.
QCoro::Task<Note> NoteScreenCubit::save(bool deleteWhenEmpty)
{
    QPointer<NoteScreenCubit> self(this);
    const quint64 changes = m_userChanges;
    if (openFailed())
        std::rethrow_exception(m_openFailure);
    // Never shown as saved when there was no store to take it.
    if (!m_notesModel)
        throw EntryNotOpened("the diary's entries are not open");
    Note note = buildNote();
    if (note.id() == -1 || m_noteDeleted) {
        // A new entry, or one deleted while the screen stayed open and written again since: it
        // is stored anew once it holds something.
        if (!note.hasData())
            co_return note;
        // Only an entry that never had an id counts towards the streak; one deleted here and
        // written again does not count a second time.
        if (note.id() == -1) {
            if (m_streakService && m_models)
                m_streakService->recordValuableAction(*m_models);
        } else {
            // The old id belongs to the deleted entry, so it is reset to -1 and the creation key,
            // in whole seconds, is taken anew before the entry is added again.
            const qint64 created = platform::Clock::current()->now().toSecsSinceEpoch();
            note = note.copyWith({.id = -1, .creationDateTimeKey = created});
        }
        co_return co_await storeNew(std::move(note));
    }
    // The screen goes on with the entry as stored (its creation key, its stickers' rows).
    if (note.hasData())
        note = co_await m_notesModel->updateNote(note);
    else if (deleteWhenEmpty)
        co_await deleteNoteFromDatabase(note);
    // Saves can overlap and end in another order than they began. If one begun at change 6
    // finishes before one begun at change 4, the maximum keeps the later one from putting the mark
    // back to 4.
    if (self)
        m_savedChanges = std::max(m_savedChanges, changes);
    co_return note;
}

// Adds the entry and then lets the state adopt the stored version, so that the next buildNote
// finds its id and updates it instead of adding a second one. When the screen has gone meanwhile,
// the entry is stored all the same and only the adopting is skipped.
QCoro::Task<Note> NoteScreenCubit::storeNew(Note note)
{
    QPointer<NoteScreenCubit> self(this);
    const quint64 changes = m_userChanges;
    // The stickers as they were when the save began. They are compared with the state after the
    // wait to tell whether the user changed any meanwhile.
    const std::vector<StickerRef> placed = state().stickers;
    // Only a committed entry is the stored one: a failure leaves the screen as it was.
    const Note stored = co_await m_notesModel->storeNew(std::move(note));
    if (!self)
        co_return stored;
    // Cleared only once the entry is stored again. Had the store thrown, the flag would still be
    // set and the next save would try to add the entry anew.
    m_noteDeleted = false;
    NoteScreenStateChanges adopted;
    adopted.savedNoteId = int(stored.id());
    adopted.note = stored;
    // The stickers as stored, unless the user moved one meanwhile (the next save names the
    // entry for them anyway); the selection follows its sticker.
    if (state().stickers == placed) {
        std::vector<StickerRef> rows;
        for (const StickerData& row : *stored.stickers()) {
            rows.push_back(std::make_shared<const StickerData>(row));
            // The stored stickers are new objects, so the selected one is found again by its id;
            // otherwise the selection would go on pointing at an object that is no longer in the
            // list.
            if (state().activeSticker && state().activeSticker->stickerId == row.stickerId)
                adopted.activeSticker = rows.back();
        }
        adopted.stickers = std::move(rows);
    }
    emitChanges(adopted);
    m_savedChanges = std::max(m_savedChanges, changes);
    co_return stored;
}

// Built from the current state at each call and not kept. Its results are new lists or positions
// that take effect only once they are emitted, so build it again after an emitChanges.
StickerLayer NoteScreenCubit::stickerLayer() const
{
    return StickerLayer(state().stickers, state().noteContentConstraints);
}

QCoro::Task<void> NoteScreenCubit::onDoneButtonTap(Action navigateToMainWithResult)
{
    QPointer<NoteScreenCubit> self(this);
    // While this flag is set, setNoteContentConstraints ignores new sizes and suggestionMayShow
    // refuses to show anything.
    emitChanges({.isOnDoneButtonTap = true});
    measureTitleHeight();
    NotePageDecor::setStatusBarColor(std::nullopt);
    unselectActiveSticker();
    m_bodyFocused = false;
    Q_EMIT focusCleared();

    std::optional<Note> saved;
    // Has to be read before the save, because storeNew puts the stored note into the state and a
    // new entry would then look like an old one.
    const bool isNew = !state().note;
    std::exception_ptr failure;
    try {
        saved = co_await save();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // Nothing was stored: the screen stays as it was, with everything in it.
        emitChanges({.isOnDoneButtonTap = false});
        applyStatusBarColor();
        std::rethrow_exception(failure);
    }

    const Note& note = *saved;
    const NoteScreenEvents::SaveClickValues values =
        NoteScreenAnalytics::saveClickValues(note, isNew ? QStringLiteral("new") : QStringLiteral("edit"), photoLimit);
    m_analytics.track(NoteScreenEvents::saveClick(values));

    // A new entry leaves for the main screen with its result. An existing one stays open in read
    // mode and takes on the stored note, so that later saves start from what the store now holds.
    if (isNew) {
        if (navigateToMainWithResult)
            navigateToMainWithResult();
    } else {
        switchToReadMode();
        emitChanges({.note = note});
    }
    // Spawned rather than awaited, so finishing Done does not wait for the ad.
    platform::spawn(AdsPlugin::instance().showInterstitial(InterstitialPlacement::saveNote));
}

QCoro::Task<bool> NoteScreenCubit::onBackPressed(Action navigateToMainWithResult, Action navigateToMainIfAbsent)
{
    QPointer<NoteScreenCubit> self(this);
    std::exception_ptr failure;
    try {
        auto leaving = leave(std::move(navigateToMainWithResult), std::move(navigateToMainIfAbsent));
        const bool left = co_await std::move(leaving);
        co_return left;
    } catch (...) {
        failure = std::current_exception();
    }
    // Not left: the screen stays open as it was.
    if (self) {
        // Taken back only when leaving failed, because suggestionMayShow would otherwise hold
        // suggestions back on a screen that is still in use.
        emitChanges({.onBackPressedInProgress = false});
        applyStatusBarColor();
    }
    std::rethrow_exception(failure);
}

// Saves, deletes or leaves the entry alone, depending on its mode and on whether it holds
// anything, and then navigates. Returns true when it ends through navigateToMainIfAbsent. Returns
// false when a new entry was saved and navigateToMainWithResult took over, or when the holder was
// destroyed during a wait. A failing store throws before any navigation, and onBackPressed then
// puts the screen back in order.
QCoro::Task<bool> NoteScreenCubit::leave(Action navigateToMainWithResult, Action navigateToMainIfAbsent)
{
    QPointer<NoteScreenCubit> self(this);
    emitChanges({.onBackPressedInProgress = true});
    NotePageDecor::setStatusBarColor(std::nullopt);
    // An entry that was not opened is left as it is stored.
    if (openFailed()) {
        if (navigateToMainIfAbsent)
            navigateToMainIfAbsent();
        co_return true;
    }

    if (!state().readOnly && !state().note) {
        if (m_hasData) {
            co_await save();
            if (!self)
                co_return false;
            if (navigateToMainWithResult)
                navigateToMainWithResult();
            co_return false;
        }
        m_analytics.track(NoteScreenEvents::editModeClose(false));
    } else if (!state().readOnly) {
        // A stored entry in edit mode is saved if it still holds something and deleted if the user
        // emptied it. Both ways then go on to the common navigation at the end.
        if (m_hasData) {
            co_await save();
            if (!self)
                co_return false;
            switchToReadMode();
        } else {
            co_await deleteNoteFromDatabase(*state().note);
            if (!self)
                co_return false;
            m_analytics.track(NoteScreenEvents::editModeClose(false));
        }
    } else if (state().note && (!m_hasData || isEmptyWith(m_imagePaths->value().isEmpty()))) {
        // Emptied in read mode, also by deleting its last photo in the viewer: the flag counts
        // the photos it was stored with, so it is judged as it stands now, as saving does.
        co_await deleteNoteFromDatabase(*state().note);
        if (!self)
            co_return false;
        m_analytics.track(NoteScreenEvents::editModeClose(true));
    }
    if (navigateToMainIfAbsent)
        navigateToMainIfAbsent();
    co_return true;
}

QCoro::Task<void> NoteScreenCubit::onApplicationStoppedListener()
{
    if (m_discarded || openFailed())
        co_return;
    if (m_hasData) {
        // A new entry stored here gets its note and id in the state through storeNew. If the app
        // comes back and the user taps Done, that updates the same entry instead of adding
        // another.
        co_await save();
    } else if (state().note) {
        // A stored entry emptied here is not kept half-way.
        co_await deleteNoteFromDatabase(*state().note);
    }
}

QCoro::Task<void> NoteScreenCubit::deleteNoteFromDatabase(Note note)
{
    if (openFailed())
        std::rethrow_exception(m_openFailure);
    if (!m_notesModel)
        throw EntryNotOpened("the diary's entries are not open");
    if (m_noteDeleted)
        co_return;
    // Set before the wait, so a second request that arrives meanwhile, say from the app stopping
    // while the user leaves, returns at once instead of deleting twice. From here on save treats
    // the entry as one to be added anew.
    m_noteDeleted = true;
    QPointer<NoteScreenCubit> self(this);
    const quint64 changes = m_userChanges;
    try {
        co_await m_notesModel->deleteNote(std::move(note));
    } catch (...) {
        // Still stored: a later save updates it rather than adding it again.
        if (self)
            m_noteDeleted = false;
        throw;
    }
    // Changes made before the deletion have gone with the entry, so they count as dealt with.
    // Those made during the wait stay unsaved.
    if (self)
        m_savedChanges = std::max(m_savedChanges, changes);
}

// ---- modes, focus and caret

void NoteScreenCubit::switchToEditMode()
{
    // After a failed opening the page has to stay read-only: what it shows is not the stored
    // entry, and editing it could only end in a save that throws.
    if (openFailed())
        return;
    emitChanges({.readOnly = false, .modeWasChanged = true});
}

void NoteScreenCubit::switchToReadMode()
{
    emitChanges({.readOnly = true});
}

void NoteScreenCubit::onEditButtonTap()
{
    if (openFailed())
        return;
    m_analytics.track(NoteScreenEvents::editClick());
    switchToEditMode();
    // No touch keyboard to raise on the desktop: the text takes the keys at once, at its end.
    Q_EMIT bodyFocusRequested();
    moveCaretToEnd();
}

// Matters in read mode only. The position refers to the page as it was tapped, so it is translated
// before the mode changes, and the caret is set last, once the text has been asked to take the
// focus.
void NoteScreenCubit::onTextEditorTap(int position)
{
    if (!state().readOnly || m_disposed || openFailed())
        return;
    unselectActiveSticker();
    // Where the tap was once a long line read in parts is one line again.
    const int caret = m_richText->editablePosition(position);
    switchToEditMode();
    Q_EMIT bodyFocusRequested();
    setCaret(caret);
}

void NoteScreenCubit::onTitleTap()
{
    if (!state().readOnly || m_disposed || openFailed())
        return;
    unselectActiveSticker();
    switchToEditMode();
    // Puts the caret at the end of the title, but no further than the part makeView shows. A title
    // of 5 characters gives 5, and one longer than shownTitleLength gives shownTitleLength.
    Q_EMIT titleFocusRequested(int(std::min(m_title.size(), shownTitleLength)));
}

void NoteScreenCubit::onTitleSubmitted()
{
    m_titleFocused = false;
    Q_EMIT bodyFocusRequested();
    // The keys typed next land at the start of the text in the order typed: the caret goes
    // there now, and again once the focus has settled only while nothing was typed since.
    setCaret(0);
    afterUntouched(200, [this] { setCaret(0); });
}

void NoteScreenCubit::onNoteScreenScrollViewTap()
{
    // A tap on the page outside the text starts editing at its end. In either mode the lines below
    // also close the sheets and drop the sticker selection.
    if (state().readOnly && !m_bodyFocused && !openFailed()) {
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
    // Asks for the position the controller ended up with, which need not be the one passed in.
    Q_EMIT bodyCaretRequested(m_richText->selectionStart());
}

void NoteScreenCubit::moveCaretToEnd()
{
    // Before the document's final line break: an entry opens with exactly one, whether or not
    // it was stored with it.
    const auto place = [this] { setCaret(qMax(0, m_richText->length() - 1)); };
    // A text of length 12 puts the caret at 11, and an empty one at 0, since qMax stops it from
    // becoming -1. It is placed at once for keys typed straight away, and again 700 ms later
    // unless the text was edited meanwhile.
    place();
    afterUntouched(700, place);
}

void NoteScreenCubit::setBodyFocused(bool focused)
{
    // A repeated report is ignored. Without this, the delayed focus request below could report the
    // focus again, track another click and start a further timer each time.
    if (focused == m_bodyFocused)
        return;
    m_bodyFocused = focused;
    if (!focused)
        return;
    m_analytics.track(NoteScreenEvents::addDescriptionClick());
    // Asked again once the page has settled, but only while the text still has the focus: a
    // user who went to the title meanwhile goes on typing there.
    after(500, [this] {
        if (m_bodyFocused)
            Q_EMIT bodyFocusRequested();
    });
}

void NoteScreenCubit::setTitleFocused(bool focused)
{
    m_titleFocused = focused;
}

void NoteScreenCubit::unfocusKeyboard()
{
    m_titleFocused = false;
    // Clearing this also stops a refocus that setBodyFocused left waiting, as that step tests the
    // flag when it fires.
    m_bodyFocused = false;
    Q_EMIT focusCleared();
}

void NoteScreenCubit::hideKeyboard()
{
    unfocusKeyboard();
    Q_EMIT keyboardHideRequested();
}

// Counts characters as the user sees them, so an emoji made of several code units counts once and
// is never cut in half. With a limit of 3, "abcd" reaches the third boundary at position 3 and
// gives "abc". A shorter or empty title comes back unchanged.
QString NoteScreenCubit::limitTitle(const QString& title)
{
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
    NotePageDecor::showStatusBarOf(state().noteBackground);
}

// ---- layout

void NoteScreenCubit::setNoteContentConstraints(double maxWidth, double maxHeight, double keyboardInset)
{
    // Positions must not be rescaled by a keyboard or during a drag.
    if (keyboardInset != 0 || state().isOnDoneButtonTap || hasActiveSticker())
        return;
    BoxConstraints constraints;
    constraints.maxWidth = maxWidth;
    constraints.maxHeight = maxHeight;
    emitChanges({.noteContentConstraints = constraints});
}

// Kept outside the state because the view does not show them. The offset is used when a sticker is
// placed and the extent when one is dragged, so the page has to report them before either.
void NoteScreenCubit::setScrollMetrics(double offset, double maxExtent)
{
    m_scrollOffset = offset;
    m_maxScrollExtent = maxExtent;
}

void NoteScreenCubit::updateBarTypes(double appBarBottom, double contentTop, double contentBottom,
                                     double bottomBarTop)
{
    // A bar changes type when it overlaps the content. An app bar ending at 56 over content that
    // starts at 40 gives second, while content starting exactly at 56 gives first. The bottom bar
    // is judged the same way from the other side.
    const auto app = appBarBottom > contentTop ? NoteScreenBarType::second : NoteScreenBarType::first;
    const auto bottom = bottomBarTop < contentBottom ? NoteScreenBarType::second : NoteScreenBarType::first;
    if (app == m_appBarType && bottom == m_bottomBarType)
        return;
    m_appBarType = app;
    m_bottomBarType = bottom;
    refreshView();
}

void NoteScreenCubit::setTemplateIconRect(const QRectF& rect)
{
    // The first valid rectangle is kept and later ones are ignored, so the icon's place does not
    // shift once it is known.
    if (!m_templateIconRect && rect.isValid())
        m_templateIconRect = rect;
}

// ---- text style

void NoteScreenCubit::onShowEditTextStyleSheet()
{
    m_analytics.track(NoteScreenEvents::addTextStyleClick());
    NewFeatureManager::instance().setNewTextFontStylesWasShown();
}

void NoteScreenCubit::onChangeFontStyle(FontStyleType type)
{
    m_analytics.track(NoteScreenEvents::textStyleFontClick(NoteScreenAnalytics::freeFeature()));
    // The four style handlers share this path: copy the style, change one field, emit the copy,
    // then have m_textStyler apply it to the text. buildNote takes the style from the state and
    // not from the text, so both steps are needed.
    NoteTextStyle style = state().noteTextStyle;
    style.fontStyleType = type;
    emitChanges({.noteTextStyle = style});
    m_textStyler.applyFontStyle(type);
}

void NoteScreenCubit::onChangeTextColor(TextColorType type)
{
    m_analytics.track(NoteScreenEvents::textStyleColorClick());
    NoteTextStyle style = state().noteTextStyle;
    style.textColorType = type;
    emitChanges({.noteTextStyle = style});
    m_textStyler.applyTextColor(type);
}

void NoteScreenCubit::onChangeFontSize(FontSizeType type)
{
    m_analytics.track(NoteScreenEvents::textStyleSizeClick());
    NoteTextStyle style = state().noteTextStyle;
    style.fontSizeType = type;
    emitChanges({.noteTextStyle = style});
    m_textStyler.applyFontSize(type);
}

void NoteScreenCubit::onChangeAlignment(AlignmentType type)
{
    m_analytics.track(NoteScreenEvents::textStyleAlignClick());
    NoteTextStyle style = state().noteTextStyle;
    style.alignmentType = type;
    emitChanges({.noteTextStyle = style});
    m_textStyler.applyAlignment(type);
}

void NoteScreenCubit::trackTextStyleSave()
{
    const NoteTextStyle& s = state().noteTextStyle;
    m_analytics.track(NoteScreenEvents::textStyleSave(nameOf(s.alignmentType), nameOf(s.fontSizeType),
                                                      nameOf(s.textColorType), nameOf(s.fontStyleType)));
}

// ---- background

void NoteScreenCubit::onShowBackgroundsSheet()
{
    m_analytics.track(NoteScreenEvents::addBackgroundClick());
    NewFeatureManager::instance().setNewBackgroundsWasShown();
}

void NoteScreenCubit::onChangeBackground(NoteBackground background)
{
    m_analytics.track(
        NoteScreenEvents::addBackgroundChoose(nameOf(background), NoteScreenAnalytics::freeFeature()));
    emitChanges({.noteBackground = background});
    // Reads the background from the state, so it has to follow the emission; before it, the bar
    // would take the colour of the old background.
    applyStatusBarColor();
    setHasData(true);
}

void NoteScreenCubit::trackAddBackgroundSave(bool doneButton)
{
    m_analytics.track(NoteScreenEvents::addBackgroundSave(nameOf(state().noteBackground),
                                                          doneButton ? AnalyticsClickType::doneButton
                                                                     : AnalyticsClickType::other));
}

// ---- lists

void NoteScreenCubit::activateListBottomSheet()
{
    emitChanges({.shouldShowListBottomSheet = true});
}

void NoteScreenCubit::deactivateListBottomSheetIfNeeded()
{
    // Makes the call harmless when the sheet is closed, and keeps the save event to times when it
    // was really open. Callers need not check first.
    if (!state().shouldShowListBottomSheet)
        return;
    emitChanges({.shouldShowListBottomSheet = false});
    m_analytics.track(NoteScreenEvents::noteListSave(
        state().listType ? std::optional<QString>(nameOf(*state().listType)) : std::nullopt));
}

void NoteScreenCubit::onListTypeTap(ListType listType)
{
    setHasData(true);
    // Judged against the list type the state holds now, so it has to come before the emission
    // below, which may replace that type with the tapped one.
    const NotePageDecor::ListTap tap = m_pageDecor.listTap(state().listType, listType);
    if (!tap.turnsOff)
        emitChanges({.listType = listType});
    m_pageDecor.applyListTap(tap, listType, textPixelSize());
    m_analytics.track(NoteScreenEvents::noteListChoose(NoteScreenAnalytics::freeFeature()));
    emitChanges({.shouldShowListType = m_richText->caretInList()});
}

// Returns true if at least one sheet was open. When none was, it returns before touching anything,
// so a selected sticker stays selected.
bool NoteScreenCubit::deactivateBottomSheetsIfNeeded()
{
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
    m_analytics.track(NoteScreenEvents::addStickerSave());
}

void NoteScreenCubit::onStickerBottomSheetTap(StickerType type)
{
    unselectActiveSticker();
    const qint64 noteId = state().note ? state().note->id() : state().savedNoteId;
    // Milliseconds times 1000, for instance 1700000000000 becoming 1700000000000000. That stays
    // below 2^53, about 9.007e15, so the id passes unharmed through the double parameters of
    // selectSticker, removeSticker and getDeviationForStickerInReadMode.
    const qint64 id = platform::Clock::current()->now().toMSecsSinceEpoch() * 1000;
    const StickerRef sticker = stickerLayer().placed(type, noteId, id, m_scrollOffset);
    std::vector<StickerRef> stickers = state().stickers;
    stickers.push_back(sticker);
    emitChanges({.stickers = stickers, .activeSticker = sticker});
    setHasData(true);
}

void NoteScreenCubit::onChangeActiveSticker(const StickerRef& sticker)
{
    // The layer finds no sticker for an id that is no longer in the list, and selectSticker passes
    // that null straight on.
    if (!sticker)
        return;
    m_analytics.resetStickerGestures();
    m_bodyFocused = false;
    Q_EMIT focusCleared();
    emitChanges({.stickers = stickerLayer().raised(sticker), .activeSticker = sticker});
    deactivateStickerBottomSheetIfNeeded();
    // Selecting a sticker in read mode starts editing, since moving or turning it changes the
    // entry.
    switchToEditMode();
}

void NoteScreenCubit::selectSticker(double stickerId)
{
    onChangeActiveSticker(stickerLayer().byId(qint64(stickerId)));
}

void NoteScreenCubit::unselectActiveSticker()
{
    m_analytics.resetStickerGestures();
    emitChanges({.shouldRemoveActiveSticker = true});
}

// The list and the selection change in one emission, so the active sticker is at no time an object
// the list has already dropped.
void NoteScreenCubit::replaceActiveSticker(StickerRef updated)
{
    emitChanges({.stickers = stickerLayer().replaced(updated), .activeSticker = updated});
    setHasData(true);
    deactivateStickerBottomSheetIfNeeded();
}

void NoteScreenCubit::changePosition(const QPointF& localPosition)
{
    const StickerRef active = state().activeSticker;
    if (!active)
        return;
    m_analytics.stickerMoved(*active);
    const std::optional<QPointF> target = stickerLayer().dragTarget(localPosition, m_maxScrollExtent);
    if (!target)
        return;
    // The sticker in the list is constant and shared, so a copy is changed and swapped in. A drag
    // for which the layer gives no target ends above and leaves the sticker where it was.
    StickerData moved = *active;
    moved.position = *target;
    replaceActiveSticker(std::make_shared<const StickerData>(moved));
}

void NoteScreenCubit::changeRotation(double angle)
{
    const StickerRef active = state().activeSticker;
    if (!active || angle == 0)
        return;
    m_analytics.stickerRotated(*active);
    StickerData rotated = *active;
    // The angle replaces the old rotation and is not added to it: a sticker at 0.3 that gets 0.5
    // ends at 0.5, not at 0.8. An angle of exactly 0 is ignored above.
    rotated.rotation = angle;
    replaceActiveSticker(std::make_shared<const StickerData>(rotated));
}

void NoteScreenCubit::onRemoveActiveStickerTap(const StickerRef& sticker)
{
    if (!sticker)
        return;
    m_analytics.track(NoteScreenEvents::addStickerDelete(nameOf(sticker->stickerType)));
    emitChanges({.stickers = stickerLayer().without(sticker->stickerId)});
    setHasData(true);
}

void NoteScreenCubit::removeSticker(double stickerId)
{
    onRemoveActiveStickerTap(stickerLayer().byId(qint64(stickerId)));
}

double NoteScreenCubit::deviationFor(const StickerData& sticker) const
{
    // Passes on what makeView uses to hide rows: in read mode an empty title and a mood of 0 are
    // not shown, and the sticker layer needs to know that to work out the shift.
    return stickerLayer().deviationFor(sticker, {.readOnly = state().readOnly,
                                                 .titleEmpty = m_title.isEmpty(),
                                                 .titleHeight = state().titleHeight,
                                                 .moodEmpty = m_mood->value() == 0});
}

double NoteScreenCubit::getDeviationForStickerInReadMode(double stickerId) const
{
    const StickerRef sticker = stickerLayer().byId(qint64(stickerId));
    // A sticker that is no longer in the list gets a deviation of 0.
    return sticker ? deviationFor(*sticker) : 0;
}

QCoro::Task<void> NoteScreenCubit::updateStickersFromPreviousVersion()
{
    const auto& note = state().note;
    if (!note || !note->shouldUpdateStickerPosition())
        co_return;
    // The stickers move only when the entry is read and its mood line is hidden, and the result is
    // saved at once. In the other case just the flag is cleared in memory, and it reaches the
    // store with the next save. Either way a second call finds the flag cleared and returns, so
    // the stickers are not moved twice.
    if (m_mood->value() == 0 && state().readOnly) {
        emitChanges({.stickers = stickerLayer().belowMoodLine()});
        emitChanges({.note = note->copyWith({.shouldUpdateStickerPosition = false})});
        co_await save();
        co_return;
    }
    emitChanges({.note = note->copyWith({.shouldUpdateStickerPosition = false})});
}

// ---- photos

void NoteScreenCubit::trackAddPhotoClick()
{
    m_analytics.track(NoteScreenEvents::addPhotoClick());
}

// ---- templates

void NoteScreenCubit::onShowTemplateScreen()
{
    m_tutorial->cancelSuggestion();
    m_analytics.track(TemplatesEvents::noteTemplatesOpen());
}

// The result is empty when no template was chosen; the tutorial can follow even then. It waits 500
// ms first, after which the screen may be gone or disposed of, hence the test before going on.
QCoro::Task<void> NoteScreenCubit::handleTemplateScreenResult(std::optional<Template> result,
                                                              bool isTemplateTutorialRequired)
{
    if (result)
        addTemplateToNote(*result, isTemplateTutorialRequired);
    if (isTemplateTutorialRequired) {
        QPointer<NoteScreenCubit> self(this);
        co_await platform::Clock::current()->timers().sleep(std::chrono::milliseconds(500));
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
    const int caret = m_textStyler.appendQuestions(TemplateString::questions(value), state().noteTextStyle);
    // A title the user already wrote is kept; the template's own title only fills an empty one.
    if (m_title.isEmpty())
        setTitle(TemplateString::title(value));
    setCaret(caret);
    after(700, [this, caret] { setCaret(caret); });
    // This template asks for the PIN screen. buildNote reads the flag from the state and stores it
    // with the entry, so it lasts beyond this screen.
    if (value == Template::friendsProfile)
        emitChanges({.shouldShowPinScreen = true});
}

QCoro::Task<bool> NoteScreenCubit::showTemplateTutorialIfNeeded()
{
    QPointer<NoteScreenCubit> self(this);
    const std::optional<TemplateTutorialMode> mode = co_await m_tutorial->takeTutorial();
    if (!self || !mode)
        co_return false;
    emitChanges({.templateTutorialMode = *mode});
    co_return true;
}

void NoteScreenCubit::onTemplateTutorialCloseTap()
{
    emitChanges({.shouldRemoveTemplateTutorial = true});
    Q_EMIT bodyFocusRequested();
}

void NoteScreenCubit::postponeTemplateSuggestionIfNeeded()
{
    m_tutorial->postponeSuggestion();
}

void NoteScreenCubit::onSuggestionDue()
{
    if (!m_disposed)
        platform::spawn(fireSuggestion());
}

// The conditions are tested twice, before the sheets and routes above are closed and again after
// the 500 ms wait, because the user may have typed or left meanwhile. The suggestion is taken from
// the tutorial last, once nothing stands in its way.
QCoro::Task<void> NoteScreenCubit::fireSuggestion()
{
    QPointer<NoteScreenCubit> self(this);
    co_await m_tutorial->waitForPinScreen();
    if (!self || m_disposed)
        co_return;
    if (!suggestionMayShow())
        co_return;
    deactivateBottomSheetsIfNeeded();
    if (popRoutesAboveNote)
        popRoutesAboveNote();
    unfocusKeyboard();
    co_await platform::Clock::current()->timers().sleep(std::chrono::milliseconds(500));
    if (!self || m_disposed || !suggestionMayShow())
        co_return;
    const std::optional<Template> suggestion = co_await m_tutorial->takeSuggestion();
    if (!self || !suggestion)
        co_return;
    emitChanges({.suggestionTemplate = *suggestion});
}

// More than a query: when an open question is the only obstacle, it also postpones the suggestion.
// Any other obstacle just returns false, so the suggestion is dropped for this time.
bool NoteScreenCubit::suggestionMayShow()
{
    const NoteScreenState& now = state();
    if (m_disposed || now.readOnly || now.isOnDoneButtonTap || now.onBackPressedInProgress ||
        !m_title.isEmpty() || m_richText->hasText())
        return false;
    // An open question keeps the user's keys and taps: rather than close it or lie over it, the
    // suggestion waits for another quiet while.
    if (isQuestionOpen && isQuestionOpen()) {
        m_tutorial->postponeSuggestion();
        return false;
    }
    return true;
}

void NoteScreenCubit::onTemplateSuggestionCloseTap()
{
    emitChanges({.shouldRemoveSuggestionTemplate = true});
    Q_EMIT bodyFocusRequested();
}

void NoteScreenCubit::onTemplateSuggestionAnswerTap(Template value)
{
    emitChanges({.shouldRemoveSuggestionTemplate = true});
    addTemplateToNote(value);
}

// Closes a tutorial and a suggestion alike and returns whether one of them was showing.
bool NoteScreenCubit::hideTemplateOverlayIfNeeded()
{
    if (!state().templateTutorialMode && !state().suggestionTemplate)
        return false;
    emitChanges({.shouldRemoveSuggestionTemplate = true, .shouldRemoveTemplateTutorial = true});
    return true;
}

// ---- queries

const NoteScreenView& NoteScreenCubit::view() const
{
    // Made at the first read: the holder may be made where no font can be looked up yet.
    if (!m_viewMade) {
        m_view = makeView();
        m_viewMade = true;
    }
    return m_view;
}

void NoteScreenCubit::refreshView()
{
    // Nobody read it yet: nothing to tell.
    if (!m_viewMade)
        return;
    // One action can lead here several times: setTitle does so through titleChanged, setHasData
    // and stateChanged. Comparing whole views means the page hears only of those rounds that
    // altered something it shows.
    NoteScreenView v = makeView();
    if (v == m_view)
        return;
    m_view = std::move(v);
    Q_EMIT viewChanged();
}

NoteScreenView NoteScreenCubit::makeView() const
{
    NoteScreenView v = NoteScreenView::of(state());
    const bool readOnly = state().readOnly;
    // Cuts the title for display without splitting a surrogate pair. If the limit were 4 and the
    // title "abc", an emoji of two code units and "d", the fourth unit would be the emoji's first
    // half, so only "abc" is kept. The full title stays in m_title and is what gets stored.
    v.shownTitle =
        m_title.size() <= shownTitleLength
            ? m_title
            : m_title.left(m_title.at(shownTitleLength - 1).isHighSurrogate() ? shownTitleLength - 1
                                                                              : shownTitleLength);
    v.hasData = m_hasData;
    v.openFailed = openFailed();
    v.appBarType = int(m_appBarType);
    v.bottomBarType = int(m_bottomBarType);
    // Empty rows are hidden in read mode only; while editing they stay visible so they can be
    // filled in.
    v.shouldShowTitle = !(readOnly && m_title.isEmpty());
    v.shouldShowMood = !(readOnly && m_mood->value() == 0);
    v.isTextEmpty = isTextEmpty();
    // Formatting is dear: done again only for another date, locale or clock.
    const bool amPm = AppLocalizations::isAmPmTimeFormat();
    const QString locale = pickerLocale({});
    // The key joins everything the text depends on. Changing from the 24-hour to the 12-hour clock
    // turns its last letter from h to a, so the same date is formatted again. An input added to
    // the format has to be added here too, or an old text would stay on screen.
    const QString dateKey = m_date->value().toString(Qt::ISODateWithMs) + locale + (amPm ? u'a' : u'h');
    if (dateKey != m_dateTextKey) {
        m_dateTextKey = dateKey;
        m_dateText =
            DateFormat(amPm ? QStringLiteral("d MMM, y, hh:mm a") : QStringLiteral("d MMM, y, HH:mm"), locale)
                .format(m_date->value());
    }
    v.dateText = m_dateText;
    return v;
}

// Takes an int because the view carries the bar types as ints; the value has to be one that
// makeView put there.
QColor NoteScreenCubit::barColor(int barType, bool dark) const
{
    return noteScreenBarColor(NoteScreenBarType(barType), dark);
}

} // namespace diary

#include "moc_note_screen_cubit.cpp"
// The meta-object of the page state that makes the holder.
#include "moc_note_screen_page_state.cpp"
