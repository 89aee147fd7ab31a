/*
 * Runs the note page from opening to leaving, between the page's controls, the state holder in
 * m_cubit and the navigator. start() comes first: it fixes the page's route id, fills the state
 * holder and registers the stop and quit hooks; firstFrame() then begins a new entry's questions
 * or an existing entry's sticker update. Longer work runs in spawned coroutines that keep a
 * QPointer to the controller and test it after a wait, because the page may go meanwhile. Failed
 * saves and deletions are caught and told through tell(), or through a dialog when the window is
 * closing.
 */
#include "note_screen_controller.h"

#include "analytics/analytics_events.h"
#include "entry_failure_messages.h"
#include "kept_keys.h"
#include "image_selection_config.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/localization_strings.h"
#include "localizations/string_utils.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "note_screen_cubit.h"
#include "rich_text_controller.h"
#include "host_channels/native_interaction.h"
#include "service/analytics_service.h"
#include "service/templates/template.h"
#include "templates/template_views.h"
#include "models/model_scope.h"
#include "models/privacy_model.h"
#include "models/settings_model.h"
#include "repository/write_failure.h"
#include "widgets/dialogs/diary_dialogs.h"
#include "util/date_helper.h"
#include "util/image_helper.h"

#include <QDesktopServices>
#include <QTimer>
#include <algorithm>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <stdexcept>
#include <time/clock.h>

namespace diary {

namespace {

using ShowFailure = QCoro::Task<void> (*)(std::exception_ptr);

// A failed change told by the screen's own message while the screen is there; once it is gone,
// passed on to the error sink.
QCoro::Task<void> tell(std::exception_ptr failure, bool screenThere, ShowFailure show)
{
    // Rethrowing inside a coroutine hands the exception to whoever awaits it, so it travels up
    // through the caller to the place that spawned the work. The flag is worked out by the caller
    // at the moment of the call, after its own last wait.
    if (!screenThere)
        std::rethrow_exception(failure);
    co_await show(failure);
}

const gen::AppLocalizations& noteScreenTexts()
{
    return *AppLocalizations::externalStrings();
}

Navigator& navigator()
{
    return NavigationService::navigator();
}

template <typename T> T* model()
{
    auto& locator = platform::ServiceLocator::instance();
    // Null when no ModelScope is registered, so a caller tests the result before using it.
    return locator.isRegistered<ModelScope>() ? locator.get<ModelScope>()->get<T>() : nullptr;
}

QUrl noteDialog(const char* file)
{
    // "MoodTipDialog.qml" becomes qrc:/qt/qml/Diary/Editor/MoodTipDialog.qml; the file has to be
    // part of that QML module's resources.
    return QUrl(QStringLiteral("qrc:/qt/qml/Diary/Editor/") + QLatin1String(file));
}

} // namespace

NoteScreenController::NoteScreenController(QObject* parent)
    : QObject(parent)
{
}

NoteScreenController::~NoteScreenController()
{
    // The tokens are rebuilt from this object and the same names used when registering,
    // "noteStopped" and "noteQuit". A name changed in one place and not in the other would leave
    // the hook registered after the page has gone.
    removeStoppedListener();
    NativeInteraction::instance().removeQuitGuard(platform::ListenerId::token(this, "noteQuit"));
}

QObject* NoteScreenController::cubitObject() const
{
    return m_cubit.data();
}

void NoteScreenController::setCubit(QObject* cubit)
{
    // An object of another type turns into null here, and the page then behaves as one without an
    // entry: isOpen() is false and its actions do nothing. The QPointer does not own the holder
    // and goes null by itself when the holder is destroyed.
    m_cubit = qobject_cast<NoteScreenCubit*>(cubit);
    Q_EMIT cubitChanged();
}

bool NoteScreenController::isMounted() const
{
    // Stricter than isOpen(): the page item and the holder must exist and the route must still be
    // on the navigator's stack. Before start() the route id is -1. A true result also means the
    // stack is not empty, which callers rely on when they read routes().back() straight after.
    return m_page && m_cubit && navigator().routeById(m_routeId) != nullptr;
}

bool NoteScreenController::hasRouteBelow() const
{
    const auto routes = navigator().routes();
    // The front of the list is the bottom of the stack. With routes 1 and 4 and this page as 4,
    // the front is 1 and the answer is true; with 4 alone, or 4 under a dialog 5, the front is the
    // page itself and the answer is false.
    return !routes.empty() && routes.front().id != m_routeId;
}

void NoteScreenController::start(const QVariant& note, const QVariant& dateValue, const QVariant& moodValue,
                                 bool shouldOpenTemplateScreen, bool isReadMode)
{
    // Takes the topmost route as this page's own, so start() has to run before anything is pushed
    // over the page. The mounted check, the pops and the back handler depend on this id.
    const auto routes = navigator().routes();
    if (!routes.empty())
        m_routeId = routes.back().id;
    // First: a page whose entry could not be opened is left like any other.
    navigator().setBackHandler(m_routeId, [self = QPointer(this)] {
        if (self)
            self->systemBack();
    });
    if (!m_cubit)
        return;
    m_shouldOpenTemplateScreen = shouldOpenTemplateScreen;
    // Nothing that fails here may cross into the page being built: the page would be left half
    // made. Whatever fails, the screen says so and lets the user leave.
    std::exception_ptr failure = m_cubit->openFailure();
    if (!failure) {
        try {
            const QDateTime dateTime = dateValue.toDateTime();
            const int mood = moodValue.toInt();
            std::optional<Note> entry;
            // The exact type test is what makes the cast below valid. A variant holding anything
            // else means a new entry, and for a new entry the read mode flag is ignored.
            if (note.metaType() == QMetaType::fromType<Note>())
                entry = *static_cast<const Note*>(note.constData());
            // An invalid date and a mood of 0 or less are passed on as "not given": mood 3 arrives
            // as 3, mood 0 as an empty optional.
            m_cubit->initNoteScreenStateWithData(entry, dateTime.isValid() ? std::optional(dateTime) : std::nullopt,
                                                 mood > 0 ? std::optional(mood) : std::nullopt,
                                                 entry ? isReadMode : false);
            m_cubit->onDidChangeDependencies();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        // Returns before the hooks below are set, so a page whose entry did not open registers
        // neither the save on stopping nor the quit guard.
        failToOpen(failure);
        return;
    }
    m_cubit->popRoutesAboveNote = [this] {
        // Mounted is tested again on each turn because a pop can change the stack; it also keeps
        // back() from being read on an empty list. The loop ends with this page on top.
        while (isMounted() && navigator().routes().back().id != m_routeId)
            navigator().pop();
    };
    m_cubit->isQuestionOpen = [this] {
        // Looks from this page's route upwards, so a dialog lying below the page does not count.
        // If the route is no longer there, the search starts at the end of the list and the answer
        // is false.
        const std::vector<Route> routes = navigator().routes();
        const auto note =
            std::find_if(routes.begin(), routes.end(), [this](const Route& r) { return r.id == m_routeId; });
        return std::any_of(note, routes.end(), [](const Route& r) { return r.kind == Route::Kind::dialog; });
    };
    addStoppedListener();
    addQuitGuard();
}

bool NoteScreenController::isOpen() const
{
    return m_cubit && !m_cubit->openFailed();
}

void NoteScreenController::failToOpen(std::exception_ptr failure)
{
    // Both start() and firstFrame() can end up here, and the exchanged flag lets the first call
    // through alone. Without a holder the test stops before the exchange, so the flag stays unset.
    if (!m_cubit || std::exchange(m_toldNotOpened, true))
        return;
    m_cubit->failOpening(failure);
    platform::spawn(tellNotOpened(failure));
}

QCoro::Task<void> NoteScreenController::tellNotOpened(std::exception_ptr failure)
{
    QPointer<NoteScreenController> self(this);
    // Out of the page's making first: the message is a route of its own.
    co_await delayed(0);
    // The page may have been closed during the wait, and its message would then appear over
    // another screen.
    if (!self || !isMounted())
        co_return;
    co_await EntryFailureMessages::showNotOpened(failure);
    // Nothing to do on a page that shows nothing of its entry: the user is back where they were.
    if (self && isMounted() && navigator().routes().back().id == m_routeId)
        leaveUnopened();
}

void NoteScreenController::leaveUnopened()
{
    // Tests the page and the route itself instead of calling isMounted(), which also asks for a
    // holder: a page that never got one must still be possible to leave.
    if (!m_page || navigator().routeById(m_routeId) == nullptr)
        return;
    if (m_cubit)
        m_cubit->unfocusKeyboard();
    if (hasRouteBelow())
        navigator().pop();
    else
        navigator().pushReplacementNamed(QString(routes::main),
                                         QVariant::fromValue(MainScreenArguments::fromNoteScreen(false)));
}

void NoteScreenController::addStoppedListener()
{
    NativeInteraction::instance().addOnApplicationStoppedListener(
        platform::ListenerId::token(this, "noteStopped"), [self = QPointer(this)] {
            // The pointer is a parameter of the coroutine, not a capture. Parameters are copied
            // into the coroutine's frame, while captures stay in the lambda object, which is gone
            // once the call returns at the first wait.
            if (self && self->m_cubit)
                platform::spawn([](QPointer<NoteScreenController> self) -> QCoro::Task<void> {
                    const std::exception_ptr failure = (co_await self->saveAsStopping()).failure;
                    if (failure)
                        co_await tell(failure, bool(self), &EntryFailureMessages::showNotSaved);
                }(self));
        });
}

void NoteScreenController::addQuitGuard()
{
    // A coroutine of its own: it must not live in the closure it was called through.
    NativeInteraction::instance().addQuitGuard(platform::ListenerId::token(this, "noteQuit"), [self = QPointer(this)] {
        return [](QPointer<NoteScreenController> self) -> QCoro::Task<bool> {
            if (!self)
                co_return true;
            co_return co_await self->mayQuit();
        }(self);
    });
}

QCoro::Task<NoteScreenController::Saved> NoteScreenController::saveAsStopping()
{
    std::exception_ptr failure;
    // The failure is returned as a value, null meaning that saving went through, so callers can go
    // on to wait for a message or a dialog: C++ does not allow co_await inside a catch block. The
    // holder must exist when this is called; both callers test it first.
    try {
        auto saving = m_cubit->onApplicationStoppedListener();
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return Saved{failure};
}

QCoro::Task<bool> NoteScreenController::mayQuit()
{
    QPointer<NoteScreenController> self(this);
    // True lets the window close, false keeps it open. With no holder or nothing unsaved the
    // answer comes without a save or a question.
    if (!m_cubit || !m_cubit->hasUnsavedChanges())
        co_return true;
    std::exception_ptr failure = (co_await saveAsStopping()).failure;
    // Never dropped without a word: the user saves again, discards or goes on writing.
    while (failure) {
        // The screen went while saving or asking, so there is no entry left here to ask about and
        // the window is not held back.
        if (!self || !m_cubit)
            co_return true;
        QVariantMap properties;
        properties.insert(QStringLiteral("title"), noteScreenTexts().quitUnsavedTitle());
        properties.insert(QStringLiteral("text"),
                          StringUtils::format(noteScreenTexts().quitUnsavedDescription(), {WriteFailure::cause(failure)}));
        properties.insert(QStringLiteral("saveCaption"), noteScreenTexts().saveAgain());
        properties.insert(QStringLiteral("discardCaption"), noteScreenTexts().dialog_discard());
        properties.insert(QStringLiteral("keepCaption"), noteScreenTexts().keepWriting());
        const QUrl dialog = noteDialog("QuitUnsavedDialog.qml");
        const auto answer = co_await showDiaryDialog(dialog, properties);
        if (!self || !m_cubit)
            co_return true;
        // A dismissed dialog gives an empty string, which matches neither choice below and counts
        // as going on writing: the window stays open.
        const QString choice = answer ? answer->toString() : QString();
        if (choice == QLatin1String("discard")) {
            // Discarding comes before the answer, so that the holder has dropped the changes by
            // the time the host goes on closing.
            m_cubit->discardUnsaved();
            co_return true;
        }
        if (choice != QLatin1String("save"))
            co_return false;
        // A second failure starts the loop again with the new cause in the text; a null failure
        // ends it and lets the window close.
        failure = (co_await saveAsStopping()).failure;
    }
    co_return true;
}

void NoteScreenController::removeStoppedListener()
{
    NativeInteraction::instance().removeOnApplicationStoppedListener(platform::ListenerId::token(this, "noteStopped"));
}

QCoro::Task<void> NoteScreenController::delayed(int ms)
{
    // Even a wait of 0 ms gives control back, so the handler that is running can finish first. The
    // controller may be destroyed during the wait, which is why callers test their own QPointer
    // before touching members.
    co_await platform::Clock::current()->timers().sleep(std::chrono::milliseconds(ms));
}

void NoteScreenController::firstFrame()
{
    if (!isOpen())
        return;
    try {
        m_cubit->applyStatusBarColor();
        // A new entry gets the pop-ups, an existing one the sticker update; the two do not run
        // together.
        if (m_cubit->view().isCreateNoteMode)
            platform::spawn(afterFirstFrame());
        else
            platform::spawn(updateStickersOnOpening());
    } catch (...) {
        failToOpen(std::current_exception());
    }
}

QCoro::Task<void> NoteScreenController::updateStickersOnOpening()
{
    QPointer<NoteScreenController> self(this);
    std::exception_ptr failure;
    try {
        auto updating = m_cubit->updateStickersFromPreviousVersion();
        co_await std::move(updating);
    } catch (...) {
        failure = std::current_exception();
    }
    // The entry is open as read: only the stickers' move to the page's layout was not saved.
    if (failure)
        co_await tell(failure, bool(self), &EntryFailureMessages::showNotSaved);
}

QCoro::Task<void> NoteScreenController::afterFirstFrame()
{
    QPointer<NoteScreenController> self(this);
    // What the user types before the mood question is up lands in the text; the question keeps
    // what comes while it shows and hands the text its keys back.
    if (!m_shouldOpenTemplateScreen)
        Q_EMIT bodyFocusRequested();
    co_await delayed(500);
    // Not over a route pushed meanwhile.
    if (!self || !isMounted() || m_cubit->view().onBackPressedInProgress ||
        navigator().routes().back().id != m_routeId)
        co_return;
    // A page opened for choosing a template stops here: neither the tutorial check nor the mood
    // question follows.
    if (m_shouldOpenTemplateScreen) {
        co_await templateScreen(true);
        co_return;
    }
    // A tutorial that was shown takes the place of the mood question for this opening.
    const bool tutorial = co_await m_cubit->showTemplateTutorialIfNeeded();
    if (!self || !isMounted() || tutorial)
        co_return;
    auto* settings = model<SettingsModel>();
    // A missing settings model counts as the mood question being switched on.
    if (!settings || settings->moodSelectionEnabled()) {
        // The question waits until the PIN screen is done with. That can take any length of time,
        // hence the new check right after it.
        if (auto* privacy = model<PrivacyModel>())
            co_await privacy->waitForPinScreen();
        if (!self || !isMounted())
            co_return;
        // Values below 1 mean that no mood is set: an entry opened with mood 3 is not asked, one
        // at 0 is.
        if (m_cubit->selectedMood()->value() < 1)
            co_await showMoodPopUp();
        if (!self || !isMounted())
            co_return;
    }
    // The text takes the keys, unless the user has gone to the title while the question closed.
    if (!m_cubit->titleHasFocus())
        Q_EMIT bodyFocusRequested();
    m_cubit->postponeTemplateSuggestionIfNeeded();
}

// ---- leaving

void NoteScreenController::systemBack()
{
    if (!isOpen()) {
        leaveUnopened();
        return;
    }
    // One press closes one layer. If a sheet was closed, the second call is not made, so an open
    // template overlay stays for the next press; leaving starts when neither was there.
    if (m_cubit->deactivateBottomSheetsIfNeeded() || m_cubit->hideTemplateOverlayIfNeeded())
        return;
    platform::spawn(leave());
}

void NoteScreenController::backTapped()
{
    if (!isOpen()) {
        leaveUnopened();
        return;
    }
    // Unlike the system back, this button does not look for the template overlay, and it puts the
    // keyboard away before leaving.
    if (m_cubit->deactivateBottomSheetsIfNeeded())
        return;
    hideKeyboard();
    platform::spawn(leave());
}

QCoro::Task<void> NoteScreenController::leave()
{
    QPointer<NoteScreenController> self(this);
    bool pop = false;
    std::exception_ptr failure;
    try {
        // True means that the pop is still to be done here. False means that the page stays or
        // that the move has already been made inside the call.
        pop = co_await onBackPressed();
    } catch (...) {
        failure = std::current_exception();
    }
    // Not saved: the page stays with the entry as it is.
    if (failure)
        co_await tell(failure, bool(self), &EntryFailureMessages::showNotSaved);
    else if (self && pop && isMounted())
        popWithResult();
}

QCoro::Task<bool> NoteScreenController::onBackPressed()
{
    QPointer<NoteScreenController> self(this);
    if (!m_cubit->view().readOnly && m_cubit->view().isNoteUpdated) {
        QVariantMap properties;
        properties.insert(QStringLiteral("title"), noteScreenTexts().save_confirm());
        properties.insert(QStringLiteral("text"), noteScreenTexts().unsavedChangesDesc());
        properties.insert(QStringLiteral("cancelCaption"), noteScreenTexts().dialog_discard());
        properties.insert(QStringLiteral("actionText"), noteScreenTexts().save());
        const QUrl dialog = noteDialog("SaveChangesDialog.qml");
        const auto answer = co_await showDiaryDialog(dialog, properties);
        if (!self || !isMounted())
            co_return false;
        // Has to be tested before toBool() below: the string "discard" also converts to true and
        // would be taken for a yes to saving.
        if (answer && answer->toString() == QLatin1String("discard")) {
            // Leaves without a result and without saving.
            navigator().pop();
            co_return false;
        }
        // A dismissed dialog or a plain false keeps the user on the page with the changes unsaved.
        if (!answer || !answer->toBool())
            co_return false;
    }
    // Named, not temporaries of the awaited call: the compiler mishandles those in coroutines.
    NoteScreenCubit::Action withResult = [self] {
        if (self)
            self->navigateToMainWithResult();
    };
    NoteScreenCubit::Action ifAlone = [self] {
        if (self)
            self->navigateToMainIfAbsent();
    };
    auto backTask = m_cubit->onBackPressed(std::move(withResult), std::move(ifAlone));
    const bool result = co_await std::move(backTask);
    co_return self && result;
}

void NoteScreenController::doneTapped()
{
    // A tap that closes an open sheet is used up by that and does not save.
    if (!isOpen() || m_cubit->deactivateBottomSheetsIfNeeded())
        return;
    // A paste still going in: saved once all of it is in, however often tapped meanwhile.
    RichTextController* text = m_cubit->richText();
    // The stored connection doubles as the "already waiting" mark: a second tap during the same
    // paste finds it set and adds nothing.
    if (text->takingPaste()) {
        if (!m_doneAfterPaste)
            m_doneAfterPaste = connect(text, &RichTextController::takingPasteChanged, this, [this, text] {
                if (text->takingPaste())
                    return;
                // Clearing the member while disconnecting lets a later paste be waited for again.
                // The repeated call then starts from the top, so an open sheet or a new paste is
                // checked once more; with this object as the timer's context, it is dropped if the
                // controller goes first.
                disconnect(std::exchange(m_doneAfterPaste, {}));
                // After the keys typed during the paste, which go in on the next turn.
                QTimer::singleShot(0, this, &NoteScreenController::doneTapped);
            });
        return;
    }
    platform::spawn(done());
}

QCoro::Task<void> NoteScreenController::done()
{
    QPointer<NoteScreenController> self(this);
    NoteScreenCubit::Action withResult = [self] {
        if (self)
            self->navigateToMainWithResult();
    };
    std::exception_ptr failure;
    try {
        // Nothing in this coroutine leaves the page after saving; that happens if the holder calls
        // the action handed to it.
        auto saving = m_cubit->onDoneButtonTap(std::move(withResult));
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    // Not saved: the page stays with the entry as it is.
    if (failure)
        co_await tell(failure, bool(self), &EntryFailureMessages::showNotSaved);
}

void NoteScreenController::popWithResult()
{
    // The pop hits whatever is on top, so it is made only while that is this page. With a dialog
    // still above, or no route below to receive the result, nothing happens.
    if (!isMounted() || navigator().routes().back().id != m_routeId || !hasRouteBelow())
        return;
    MainScreenResults results;
    results.dateTime = m_cubit->noteDate()->value();
    results.shouldShowPinScreen = m_cubit->view().shouldShowPinScreen;
    navigator().pop(QVariant::fromValue(results));
}

void NoteScreenController::navigateToMainWithResult()
{
    if (!isMounted())
        return;
    // With a route below, the date and the PIN flag go back as the pop's result. Without one, the
    // main screen takes this page's place and gets the PIN flag alone.
    if (hasRouteBelow())
        popWithResult();
    else
        navigateToMainIfAbsent();
}

void NoteScreenController::navigateToMainIfAbsent()
{
    if (!isMounted() || hasRouteBelow())
        return;
    navigator().pushReplacementNamed(
        QString(routes::main),
        QVariant::fromValue(MainScreenArguments::fromNoteScreen(m_cubit->view().shouldShowPinScreen)));
}

void NoteScreenController::deleteTapped()
{
    if (isOpen())
        platform::spawn(deleteEntry());
}

QCoro::Task<void> NoteScreenController::deleteEntry()
{
    QPointer<NoteScreenController> self(this);
    TextDialogWithCancelActionOptions options;
    options.title = noteScreenTexts().deleteRecord();
    options.text = noteScreenTexts().deleteRecordDescription();
    options.actionText = noteScreenTexts().delete_();
    options.actionType = QStringLiteral("negative");
    const auto answer = co_await showTextDialogWithCancelAction(options);
    // Out of the closing dialog's handler before the page goes.
    co_await delayed(0);
    // A dismissed question counts as no, and a state without a note has nothing to delete.
    if (!self || !isMounted() || !answer.value_or(false) || !m_cubit->state().note)
        co_return;
    // Deleted before the page goes: the holder lets go of the store with its page.
    std::exception_ptr failure;
    try {
        auto deleting = m_cubit->deleteNoteFromDatabase(*m_cubit->state().note);
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    // Not deleted: nothing changed, and the page stays with the entry as it is.
    if (failure)
        co_await tell(failure, bool(self), &EntryFailureMessages::showNotDeleted);
    else if (self && isMounted())
        navigator().popByGesture();
}

// ---- header, mood and date

void NoteScreenController::editTapped()
{
    if (isOpen())
        m_cubit->onEditButtonTap();
}

void NoteScreenController::moodTapped()
{
    if (!isOpen())
        return;
    m_cubit->switchToEditMode();
    platform::spawn(showMoodPopUp());
}

QCoro::Task<void> NoteScreenController::showMoodPopUp()
{
    QPointer<NoteScreenController> self(this);
    // Both are read before hideKeyboard(), which may take the focus from the field and lose track
    // of where the user was writing.
    const bool bodyHadFocus = m_cubit->bodyHasFocus();
    const bool titleHadFocus = m_cubit->titleHasFocus();
    hideKeyboard();
    // What the user types while the question is up is not aimed at a mood: it goes on in the
    // text (or the title they were in) once the question closes.
    KeptKeys kept;
    QVariantMap properties;
    properties.insert(QStringLiteral("mood"), m_cubit->selectedMood()->value());
    // The dialog gets a bare pointer to an object in this coroutine's frame. That is valid because
    // the frame outlives the wait for the dialog's answer.
    properties.insert(QStringLiteral("keeper"), QVariant::fromValue<QObject*>(&kept));
    const QUrl dialog = noteDialog("MoodTipDialog.qml");
    const auto answer = co_await showDiaryDialog(dialog, properties);
    if (!self || !m_cubit)
        co_return;
    if (answer)
        AnalyticsService::trackInBackground(NoteScreenEvents::addMoodDialogMoodClick());
    // Without an answer the present mood is written back, so closing the question leaves it as it
    // was.
    m_cubit->selectedMood()->setValue(answer ? answer->toInt() : m_cubit->selectedMood()->value());
    // The title comes before the body, with its length as the cursor position, which is the end of
    // the text. Keys typed during the question send the focus to the body even if neither field
    // had it before.
    if (titleHadFocus)
        Q_EMIT m_cubit->titleFocusRequested(int(m_cubit->title().size()));
    else if (bodyHadFocus || !kept.isEmpty())
        Q_EMIT bodyFocusRequested();
    // Replayed after the focus request, so that the kept keys go to the field that was just asked
    // for.
    if (m_page)
        kept.replay(m_page->window());
}

void NoteScreenController::dateTapped()
{
    if (!isOpen())
        return;
    m_cubit->onDateSelectorButtonTap();
    AnalyticsService::trackInBackground(NoteScreenEvents::changeDateClick());
    m_cubit->unfocusKeyboard();
    platform::spawn(selectDate());
}

QCoro::Task<void> NoteScreenController::selectDate()
{
    QPointer<NoteScreenController> self(this);
    const auto day = co_await showCalendarDateSelectorDialog(m_cubit->noteDate()->value());
    if (!self || !m_cubit)
        co_return;
    if (!day) {
        AnalyticsService::trackInBackground(NoteScreenEvents::changeDateDialogCancelClick());
    } else {
        AnalyticsService::trackInBackground(NoteScreenEvents::changeDateDialogSaveClick());
        // The first argument gives the day and the second the time. An entry of 3 May 14:30 with 7
        // May picked becomes 7 May 14:30; picking 09:15 in the next dialog swaps the roles and
        // gives 7 May 09:15.
        m_cubit->noteDate()->setValue(DateHelper::setTimeOfDay(*day, m_cubit->noteDate()->value()));
    }
    // Asked even if the day was cancelled, so the time can be changed alone; cancelling here keeps
    // a day already picked.
    const auto time = co_await showTimeOfDaySelectorDialog(m_cubit->noteDate()->value());
    if (!self || !m_cubit)
        co_return;
    if (!time) {
        AnalyticsService::trackInBackground(NoteScreenEvents::changeTimeDialogCancelClick());
    } else {
        AnalyticsService::trackInBackground(NoteScreenEvents::changeTimeDialogSaveClick());
        m_cubit->noteDate()->setValue(DateHelper::setTimeOfDay(m_cubit->noteDate()->value(), *time));
    }
}

// ---- toolbar

void NoteScreenController::hideKeyboard()
{
    if (m_cubit)
        m_cubit->hideKeyboard();
    // Not waited for: callers go on at once. The picker object lives in the coroutine's frame
    // until its call is done.
    platform::spawn([]() -> QCoro::Task<void> {
        PhotoPickerChannel picker;
        co_await picker.hideKeyboard();
    }());
}

void NoteScreenController::toolbarTapped(const QString& option)
{
    if (!isOpen())
        return;
    // Where the keys go back to once a sheet opened from here closes: the field the user was
    // writing in (a keyboard user on the button gets the button back).
    m_keysBeforeSheet = m_cubit->titleHasFocus() ? KeysBeforeSheet::title
                        : m_cubit->bodyHasFocus() ? KeysBeforeSheet::body
                                                  : KeysBeforeSheet::none;
    m_cubit->unselectActiveSticker();
    QPointer<NoteScreenController> self(this);
    if (option == QLatin1String("addTemplate")) {
        openTemplateScreen(false);
    } else if (option == QLatin1String("addPhoto")) {
        m_cubit->trackAddPhotoClick();
        hideKeyboard();
        // Checked before the sheet opens, so a full entry gets the limit message instead of a
        // picker with no room.
        if (m_cubit->imagePaths()->count() < NoteScreenCubit::photoLimit)
            Q_EMIT imagePickerSheetRequested();
        else
            showLimitDialog(noteScreenTexts().photoLimitReached(), noteScreenTexts().photoLimitReachedDescription());
    } else if (option == QLatin1String("editTextStyle")) {
        hideKeyboard();
        m_cubit->onShowEditTextStyleSheet();
        Q_EMIT textStyleSheetRequested();
    } else if (option == QLatin1String("addLists")) {
        hideKeyboard();
        platform::spawn([](QPointer<NoteScreenController> self) -> QCoro::Task<void> {
            // The sheet comes 300 ms after the keyboard was told to go, and the page may have
            // closed by then.
            co_await self->delayed(300);
            if (self && self->m_cubit)
                self->m_cubit->activateListBottomSheet();
        }(self));
    } else if (option == QLatin1String("addBackground")) {
        hideKeyboard();
        m_cubit->onShowBackgroundsSheet();
        Q_EMIT backgroundsSheetRequested();
    } else if (option == QLatin1String("addSticker")) {
        m_cubit->unfocusKeyboard();
        platform::spawn([](QPointer<NoteScreenController> self) -> QCoro::Task<void> {
            co_await self->delayed(300);
            if (!self || !self->m_cubit)
                co_return;
            AnalyticsService::trackInBackground(NoteScreenEvents::addStickerClick());
            self->m_cubit->activateStickerBottomSheet();
        }(self));
    }
}

void NoteScreenController::sheetClosed()
{
    // The user goes on writing where they were: a key typed as the sheet goes lands in the
    // entry. A sticker the user selected keeps the page's attention instead.
    const KeysBeforeSheet before = std::exchange(m_keysBeforeSheet, KeysBeforeSheet::none);
    if (!m_cubit || m_cubit->view().readOnly || m_cubit->view().hasActiveSticker || !isMounted())
        return;
    if (before == KeysBeforeSheet::title)
        Q_EMIT m_cubit->titleFocusRequested(int(m_cubit->title().size()));
    else if (before == KeysBeforeSheet::body)
        Q_EMIT bodyFocusRequested();
}

void NoteScreenController::showLimitDialog(const QString& title, const QString& text)
{
    // The texts are taken by value because the caller's references can be gone before the dialog
    // is answered. Nothing here touches the controller, so the dialog may outlast the page.
    platform::spawn([](QString title, QString text) -> QCoro::Task<void> {
        QVariantMap properties;
        properties.insert(QStringLiteral("title"), title);
        properties.insert(QStringLiteral("text"), text);
        properties.insert(QStringLiteral("okCaption"), AppLocalizations::localizationStrings()->ok());
        const QUrl dialog = noteDialog("LimitDialog.qml");
        co_await showDiaryDialog(dialog, properties);
    }(title, text));
}

void NoteScreenController::stickerChosen(const QString& name)
{
    if (!isOpen())
        return;
    // Counted before the limit is looked at, so a choice that ends in the limit message is
    // reported too.
    AnalyticsService::trackInBackground(NoteScreenEvents::addStickerChoose(name, QStringLiteral("free")));
    if (m_cubit->view().isStickerLimited)
        showLimitDialog(noteScreenTexts().stickerLimitReached(), noteScreenTexts().stickerLimitReachedDescription());
    else
        m_cubit->stickerTap(name);
}

// ---- photos

void NoteScreenController::pickPhotos(bool camera)
{
    // A second tap while a picker is open starts nothing.
    if (m_picking || !isOpen())
        return;
    m_picking = true;
    platform::spawn(selectImages(camera));
}

QCoro::Task<void> NoteScreenController::selectImages(bool camera)
{
    QPointer<NoteScreenController> self(this);
    // However this ends, a failure included, the next tap may pick again.
    struct PickingEnds {
        QPointer<NoteScreenController> screen;
        // Runs when the coroutine's locals are destroyed, at an early return as well as after a
        // throw. The QPointer keeps it from writing to a controller that has gone.
        ~PickingEnds()
        {
            if (screen)
                screen->m_picking = false;
        }
    } pickingEnds{self};
    AnalyticsService::trackInBackground(camera ? NoteScreenEvents::takePhotoClick() : NoteScreenEvents::chooseImageClick());
    const ImageSelectionConfig config = camera ? ImageSelectionConfig::camera() : ImageSelectionConfig::gallery();
    const auto status = co_await config.requestPermission();
    if (!self) {
        co_return;
    }
    // The sheet closes once the permission is answered, whatever the answer. A status that is
    // neither of the two handled below ends there, with no message.
    Q_EMIT imagePickerSheetClosed();
    auto* privacy = model<PrivacyModel>();
    if (status == ImageSelectionConfig::PermissionStatus::granted) {
        if (privacy)
            privacy->disableScreenLock();
        // While the picker is up, the app being stopped does not trigger this page's save. The
        // quit guard stays registered.
        removeStoppedListener();
        // With three places left the picker is asked for at most 3. A holder that has gone counts
        // as full: room is 0 and the picker is not opened.
        const int room = NoteScreenCubit::photoLimit - (m_cubit ? m_cubit->imagePaths()->count() : NoteScreenCubit::photoLimit);
        QStringList picked;
        if (room > 0)
            picked = co_await config.selectImage(room);
        // Set before the check for the screen, and without an object that could cancel it, so the
        // lock comes back even if the page closed during picking. The model is looked up anew when
        // the timer fires instead of keeping the pointer from before.
        platform::Clock::current()->timers().singleShot(std::chrono::milliseconds(100), nullptr, [] {
            // A root built while the picker was open may not hold its models yet.
            auto& locator = platform::ServiceLocator::instance();
            if (locator.isRegistered<ModelScope>() && locator.get<ModelScope>()->has<PrivacyModel>())
                locator.get<ModelScope>()->get<PrivacyModel>()->enableScreenLock();
        });
        if (!self)
            co_return;
        addStoppedListener();
        for (const QString& file : picked) {
            // Files are copied in one after another, in the order picked, and the page may close
            // during a copy; the photos left over are then not taken.
            const auto stored = co_await ImageHelper::saveImageToInternalStorage(file);
            if (!self || !m_cubit) {
                co_return;
            }
            // A copy that gave no path, or a path the entry already has, is skipped and the rest
            // still go in.
            if (!stored || m_cubit->imagePaths()->value().contains(*stored))
                continue;
            m_cubit->imagePaths()->append({*stored});
        }
    } else if (status == ImageSelectionConfig::PermissionStatus::permanentlyDenied) {
        if (privacy)
            privacy->disableScreenLock();
        if (camera) {
            TextDialogWithCancelActionOptions options;
            options.title = noteScreenTexts().cameraAccess();
            options.text = noteScreenTexts().cameraAccessDescription();
            options.actionText = noteScreenTexts().settings();
            const auto open = co_await showTextDialogWithCancelAction(options);
            if (open.value_or(false))
                QDesktopServices::openUrl(QUrl(QStringLiteral("settings:")));
            if (privacy)
                privacy->enableScreenLock();
        } else {
            // Switched back on before the throw, which would skip anything placed after it.
            if (privacy)
                privacy->enableScreenLock();
            throw std::runtime_error("Storage permission denied");
        }
    }
}

// ---- templates

void NoteScreenController::openTemplateScreen(bool isTemplateTutorialRequired)
{
    if (isOpen())
        platform::spawn(templateScreen(isTemplateTutorialRequired));
}

QCoro::Task<void> NoteScreenController::templateScreen(bool isTemplateTutorialRequired)
{
    QPointer<NoteScreenController> self(this);
    // Told before the route is pushed, while this page is still on top.
    m_cubit->onShowTemplateScreen();
    const QString route(routes::templateScreen);
    RouteFuture future = navigator().pushNamed(route);
    const QVariant result = co_await future;
    if (!self || !isMounted())
        co_return;
    // Coming back without a choice gives an empty optional, which is still handed to the holder
    // together with the tutorial flag.
    const std::optional<Template> chosen = TemplateScreenController::chosenTemplate(result);
    co_await m_cubit->handleTemplateScreenResult(chosen, isTemplateTutorialRequired);
}

} // namespace diary

#include "moc_note_screen_controller.cpp"
