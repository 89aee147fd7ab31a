#include "notes_model.h"
#include "models/model_scope.h"

#include "note_photo_files.h"
#include "service/analytics_service.h"
#include "service/preference_keys.h"
#include "service/preferences_service.h"
#include "sqlite_database_provider.h"
#include "util/date_helper.h"

#include <QPointer>
#include <async/error_sink.h>
#include <async/errors.h>
#include <async/spawn.h>
#include <locator/service_locator.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace diary {

NotesModel* NotesModel::create(QQmlEngine*, QJSEngine*)
{
    return &instance();
}
namespace {

const QList<Note>& noNotes() {
    static const QList<Note> empty;
    return empty;
}

// "3 2 1" (newest first) → {1, 2, 3}; parts that are not integers are skipped.
QList<qint64> parseDeletionKeys(const QString& text) {
    QList<qint64> keys;
    for (const QString& part : text.split(u' ')) {
        bool ok = false;
        const qint64 key = part.toLongLong(&ok);
        if (ok)
            keys.prepend(key);
    }
    return keys;
}

QString deletionKeysText(const QList<qint64>& keys) {
    QStringList parts;
    for (auto it = keys.crbegin(); it != keys.crend() && parts.size() < NotesModel::storedDeletionKeys; ++it)
        parts << QString::number(*it);
    return parts.join(u' ');
}

// Sets a value back after a change that failed; a file that still cannot be written is already
// reported by that change.
QCoro::Task<void> restorePreference(std::shared_ptr<PreferencesService> preferences, QString key, QString value) {
    try {
        co_await preferences->setString(key, value);
    } catch (...) {
    }
}

class StateError : public platform::Exception {
public:
    using Exception::Exception;
};

} // namespace

NotesModel& NotesModel::instance() {
    return *ModelScope::current().get<NotesModel>();
}

NotesModel::NotesModel(std::shared_ptr<PreferencesService> preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(std::move(preferences)) {}

NotesModel::~NotesModel() = default;

SQLiteDatabaseProvider& NotesModel::provider() const {
    if (!m_databaseProvider)
        throw StateError("the entry store is not initialized");
    return *m_databaseProvider;
}

QList<UnreadRow> NotesModel::unreadRows() const {
    return m_databaseProvider ? m_databaseProvider->unreadRows() : QList<UnreadRow>();
}

QString NotesModel::databasePath() const {
    return m_databaseProvider ? m_databaseProvider->databasePath() : QString();
}

QCoro::Task<void> NotesModel::initialize(std::shared_ptr<SQLiteDatabaseProvider> provider) {
    if (m_databaseProvider)
        throw StateError("the entry store is already initialized");
    m_databaseProvider = provider;
    QPointer<NotesModel> self(this);
    co_await provider->initializeDatabase();
    if (!self)
        co_return;
    m_lastDeletedNoteCreationDates =
        parseDeletionKeys(read(*m_preferences, prefs::lastDeletedNoteCreationDates));
}

QCoro::Task<void> NotesModel::loadDataFromDatabase() {
    m_rest.reset(); // what it would file is read again now
    m_restError = nullptr;
    m_storage.clear();
    clearLastModifiedNoteInfo();
    m_storage = co_await provider().getFirstNotesByDay();
    m_rest = provider().takePendingNotes();
    if (!m_rest) {
        releaseCompletionWaiters();
        co_return;
    }
    const std::weak_ptr<PendingNotes> rest = m_rest;
    m_rest->onReady(this, [this, rest] {
        if (m_rest && m_rest == rest.lock())
            fileRest();
    });
}

QCoro::Task<void> NotesModel::whenComplete() {
    if (m_restError)
        std::rethrow_exception(m_restError);
    if (isComplete())
        co_return;
    co_await m_completionWaiters.wait();
}

void NotesModel::startReadingRest() {
    if (std::exchange(m_firstFrameShown, true))
        return;
    if (m_rest)
        m_rest->start();
}

QCoro::Task<void> NotesModel::whenSearchReady() {
    co_await whenComplete();
}

std::vector<const QList<Note>*> NotesModel::daysInSearchOrder() const {
    // Days latest first (as a load leaves them, else sorted here).
    const NotesByDate& byDate = m_storage.notesByDate();
    QList<DiaryDate> days = byDate.days();
    if (!std::is_sorted(days.cbegin(), days.cend(), std::greater<>()))
        std::sort(days.begin(), days.end(), std::greater<>());
    std::vector<const QList<Note>*> lists;
    lists.reserve(std::size_t(days.size()));
    for (const DiaryDate& day : std::as_const(days))
        lists.push_back(byDate.find(day));
    return lists;
}

void NotesModel::completeNow() const {
    if (m_rest)
        const_cast<NotesModel*>(this)->fileRest();
}

void NotesModel::releaseCompletionWaiters() {
    // Until a waiter begins another staged read.
    m_completionWaiters.release(m_restError, [this] { return !m_rest; });
}

void NotesModel::requireWhole() const {
    completeNow();
    if (m_restError)
        std::rethrow_exception(m_restError);
}

void NotesModel::fileRest() {
    const std::shared_ptr<PendingNotes> rest = std::exchange(m_rest, nullptr);
    if (!rest)
        return;
    try {
        m_storage.appendEarlier(rest->take().byDay);
    } catch (...) {
        // The earlier days stay unread and the store as it was: what needs the whole diary fails
        // from now on instead of taking the latest days for all of it.
        m_restError = std::current_exception();
        platform::reportError(m_restError, false);
        releaseCompletionWaiters();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            notifyListeners();
            if (!isComplete())
                return; // a new read began meanwhile
            Q_EMIT completed();
            releaseCompletionWaiters();
        },
        Qt::QueuedConnection);
}

QCoro::Task<qint64> NotesModel::addNote(Note note) {
    const Note stored = co_await storeNew(std::move(note));
    co_return stored.id();
}

QCoro::Task<Note> NotesModel::storeNew(Note note) {
    co_await afterReplace();
    completeNow();
    SQLiteDatabaseProvider& store = provider();
    qint64 id = -1;
    StickerList owned;
    // The row and its stickers as one change, committed before anyone hears of it.
    QCoro::Task<void> transaction = store.runInTransaction([&]() -> QCoro::Task<void> {
        id = co_await store.insertNote(note);
        // Stickers placed before the entry was stored name no entry yet.
        owned = ownedBy(note, id).stickers();
        if (!owned->empty())
            co_await store.insertStickers(*owned);
    });
    co_await std::move(transaction);
    const Note stored = note.copyWith({.id = id, .stickers = owned});
    m_storage.add(stored);
    m_lastInsertedNote = stored.copyWith();
    notifyListeners();
    co_return stored;
}

Note NotesModel::ownedBy(const Note& note, qint64 id) {
    return note.copyWith({.id = id, .stickers = stickersOwnedBy(note.stickers(), id)});
}

QCoro::Task<Note> NotesModel::updateNote(Note note) {
    co_await afterReplace();
    completeNow();
    const Note stored = co_await writeUpdate(std::move(note));
    notifyListeners();
    co_return stored;
}

QCoro::Task<Note> NotesModel::writeUpdate(Note written) {
    const Note note = ownedBy(written, written.id());
    // The kept copy is the row as last written: only what changed since goes to the store.
    const std::optional<Note> old = m_storage.find(note.id());
    SQLiteDatabaseProvider& store = provider();
    // The row and its stickers as one change: one commit, and a kill leaves both old or both new.
    QCoro::Task<void> transaction = store.runInTransaction([&]() -> QCoro::Task<void> {
        co_await store.updateNote(note, old);
        co_await store.updateStickersFromNote(note);
    });
    co_await std::move(transaction);
    if (!old) {
        try {
            throw platform::Exception("QX-1812");
        } catch (...) {
            platform::spawn(AnalyticsService::instance().logException(
                std::current_exception(), platform::currentStackTrace(), false, QStringLiteral("QX-1812")));
        }
        co_return note;
    }
    const QStringList newPaths = note.imagePathList();
    for (const QString& path : old->imagePathList())
        if (!newPaths.contains(path))
            m_thumbnailsToClear << path;
    m_storage.remove(*old);
    const Note stored = note.copyWith({.creationDateTimeKey = old->creationDateTimeKey()});
    m_storage.add(stored);
    co_return stored;
}

QCoro::Task<void> NotesModel::updateStickers(Note note) {
    co_await afterReplace();
    co_await provider().updateStickersFromNote(note);
    notifyListeners();
}

QCoro::Task<void> NotesModel::addStickers(std::vector<StickerData> stickers) {
    co_await afterReplace();
    co_await provider().insertStickers(std::move(stickers));
    notifyListeners();
}

QCoro::Task<void> NotesModel::deleteNote(Note given) {
    co_await afterReplace();
    completeNow();
    // The stored entry, not the caller's copy: that may carry no creation key (an edit's build).
    const Note note = m_storage.find(given.id()).value_or(given);
    // All or nothing: the deletion key is stored first, so a settings file that cannot be
    // written leaves the entry where it was; a store that then fails takes the key back.
    const QString key = prefs::lastDeletedNoteCreationDates.key();
    const QString before = deletionKeysText(m_lastDeletedNoteCreationDates);
    QList<qint64> keys = m_lastDeletedNoteCreationDates;
    keys.append(note.creationDateTimeKey());
    QPointer<NotesModel> self(this);
    std::exception_ptr failure;
    try {
        co_await m_preferences->setString(key, deletionKeysText(keys));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        try {
            co_await provider().deleteNote(note);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        // The settings read the earlier keys again (their file follows with the next write).
        if (self)
            platform::spawn(restorePreference(m_preferences, key, before));
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;
    m_lastDeletedNoteCreationDates = keys;
    m_storage.remove(note, false);
    m_lastDeletedNote = note.copyWith();
    m_thumbnailsToClear << note.imagePathList();
    notifyListeners();
}

QCoro::Task<void> NotesModel::clearDatabase() {
    co_await afterReplace();
    completeNow();
    co_await provider().clearDatabase();
    m_storage.clear();
    m_restError = nullptr; // no earlier days are left to miss
    notifyListeners();
}

QCoro::Task<void> NotesModel::clearThumbnails() {
    const QStringList paths = m_thumbnailsToClear;
    QPointer<NotesModel> self(this);
    for (const QString& path : paths)
        co_await NotePhotoFiles::current().deleteThumbnailForImage(path);
    if (self)
        m_thumbnailsToClear.clear();
}

void NotesModel::clearLastModifiedNoteInfo() {
    m_lastInsertedNote.reset();
    m_lastDeletedNote.reset();
    // Every day a deletion emptied goes, wherever later changes moved it in the list. Any view
    // may be the one done with it (the calendar's card, say): the others list the days anew.
    if (m_storage.dropEmptiedDays())
        Q_EMIT emptiedDaysDropped();
}

const QList<Note>& NotesModel::getNotes(qsizetype index) const {
    const QList<Note>* notes = m_storage.notesByDate().find(m_storage.trackedDatesList().at(index));
    return notes ? *notes : noNotes();
}

qsizetype NotesModel::dateToIndex(const QDateTime& date) const {
    completeNow();
    const auto& days = m_storage.trackedDatesList();
    for (qsizetype i = 0; i < days.size(); ++i)
        if (DateHelper::isTheSameDay(days[i], date))
            return i;
    return -1;
}

const QList<Note>& NotesModel::getNotesForDay(const QDateTime& date) const {
    completeNow();
    const QList<Note>* notes = m_storage.notesByDate().find(DiaryDate::fromDateTime(date));
    return notes ? *notes : noNotes();
}

bool NotesModel::hasTrackedNotes(const QDateTime& date) const {
    completeNow();
    if (m_storage.trackedDates().contains(DiaryDate::fromDateTime(date)))
        return true;
    return m_lastDeletedNote && DateHelper::isTheSameDay(m_lastDeletedNote->dateTime(), date);
}

std::optional<Note> NotesModel::getLastInsertedNote(qsizetype index) const {
    if (!m_lastInsertedNote || !getNotes(index).contains(*m_lastInsertedNote))
        return std::nullopt;
    return m_lastInsertedNote->copyWith();
}

std::optional<Note> NotesModel::getLastDeletedNote(qsizetype index) const {
    // An emptied day stays listed until the feed is done; a day emptied by an earlier
    // deletion has nothing of its own to play.
    if (!m_lastDeletedNote || m_storage.trackedDatesList().at(index) != m_lastDeletedNote->date())
        return std::nullopt;
    return m_lastDeletedNote->copyWith();
}

QList<Note> NotesModel::search(const QString& query) const {
    completeNow();
    const NoteQuery needle(query);
    // Days latest first and each day's entries in order give the result in order; a day whose
    // entries are out of order (possible after a restore) leaves a result sorted at the end.
    const std::vector<const QList<Note>*> lists = daysInSearchOrder();
    qsizetype total = 0;
    for (const QList<Note>* list : lists)
        total += list->size();
    // Entries lie scattered in memory: a second cursor runs a few entries ahead and has each
    // one fetched before the comparison needs it.
    constexpr int lookAhead = 8;
    std::size_t aheadList = 0;
    qsizetype aheadItem = -1;
    const auto fetchNext = [&] {
        while (aheadList < lists.size() && ++aheadItem >= lists[aheadList]->size()) {
            ++aheadList;
            aheadItem = -1;
        }
        if (aheadList < lists.size())
            lists[aheadList]->at(aheadItem).prefetch();
    };
    for (int i = 0; i < lookAhead; ++i)
        fetchNext();
    // Room for every entry: the list never grows while the entries' data is at hand.
    QList<Note> found;
    found.reserve(total);
    bool sorted = true;
    for (const QList<Note>* list : lists)
        for (const Note& note : *list) {
            fetchNext();
            if (note.matches(needle)) {
                sorted = sorted && (found.isEmpty() || !(note < found.constLast()));
                found.append(note);
            }
        }
    if (found.size() * 2 < found.capacity())
        found.squeeze(); // results are kept while shown
    if (!sorted)
        std::sort(found.begin(), found.end());
    return found;
}

QList<Note> NotesModel::notesExpanded() const {
    requireWhole();
    QList<Note> all;
    const NotesByDate& byDate = m_storage.notesByDate();
    for (const DiaryDate& day : byDate.days())
        all.append(*byDate.find(day));
    return all;
}

qint64 NotesModel::firstCreationNoteDate() const {
    requireWhole(); // kept as the first launch's time
    std::optional<qint64> first;
    const NotesByDate& byDate = m_storage.notesByDate();
    for (const DiaryDate& day : byDate.days())
        for (const Note& note : *byDate.find(day))
            if (!first || note.creationDateTimeKey() < *first)
                first = note.creationDateTimeKey();
    return first.value_or(0);
}

} // namespace diary

#include "moc_notes_model.cpp"
