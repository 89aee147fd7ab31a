#pragma once
#include "note.h"
#include "note_memory_storage.h"
#include "pending_work.h"
#include "unread_rows.h"
#include "waiting_list.h"

#include <QtQml/qqml.h>

#include <QCoroTask>
#include <exception>
#include <functional>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace diary {

class PreferencesService;
class SQLiteDatabaseProvider;
class PendingNotes;

// The face of the diary's entries: every change goes through it to the store and into
// the in-memory day index, which all screens read. `changed` follows every change.
class NotesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The one the app root built; QML never makes a second.
    static NotesModel* create(QQmlEngine*, QJSEngine*);

    // The one the root's model scope provides (`ModelScope::current()`).
    static NotesModel& instance();

    explicit NotesModel(std::shared_ptr<PreferencesService> preferences, QObject* parent = nullptr);
    ~NotesModel() override;

    // Opens the store (once; a second call fails) and loads the deleted creation keys.
    QCoro::Task<void> initialize(std::shared_ptr<SQLiteDatabaseProvider> provider);
    // Refills the index from the store. Does not notify. After the start's early read of a long
    // diary the index may hold only the latest days: the rest is read once `startReadingRest`
    // or anything that needs the whole diary asks for it, and `completed` follows.
    QCoro::Task<void> loadDataFromDatabase();
    // The stored rows the reads left out as faulty; they stay in the file as they are.
    QList<UnreadRow> unreadRows() const;
    // The store's file; empty before `initialize`.
    QString databasePath() const;
    // Whether the index holds every entry (not only the first screen's).
    bool isComplete() const { return !m_rest && !m_restError; }
    // Done once the index holds every entry. It does not start the read of the rest: the first
    // screen does, after its first frame, or a read of the whole diary. Throws what the read of
    // the rest threw when it failed.
    QCoro::Task<void> whenComplete();
    // After the first frame: begins reading the entries of the earlier days on a worker, so that
    // the first frame does not pay for them. A search before they are read waits for what is left.
    void startReadingRest();
    // Done once the whole diary is read and so searchable: each entry is made with its search
    // text (after `startReadingRest`).
    QCoro::Task<void> whenSearchReady();

    // Stores a new entry with its stickers (as rows of the new entry) and returns its id.
    QCoro::Task<qint64> addNote(Note note);
    // `addNote`, handing back the entry as stored: its id, its stickers as rows of it. The
    // listeners hear of it once it is committed; on a failure nothing changed.
    QCoro::Task<Note> storeNew(Note note);
    // Rewrites a stored entry (by id) and its stickers, handing back the entry as stored: its
    // creation key kept, its stickers as rows of it.
    QCoro::Task<Note> updateNote(Note note);
    QCoro::Task<void> updateStickers(Note note);
    QCoro::Task<void> addStickers(std::vector<StickerData> stickers);
    // Removes the entry (by id) and its stickers; the stored entry's creation key keeps a merge
    // from bringing it back.
    // All or nothing: on a failure (the store, or the settings that keep the key) the entry
    // stays, in the store and in the index, and the listeners hear nothing.
    QCoro::Task<void> deleteNote(Note note);
    QCoro::Task<void> clearDatabase();
    // Rewrites every entry's photo column to base names, in one transaction. Does not
    // notify. The caller records that the rewrite is done once this has completed.
    QCoro::Task<void> updateImageColumn();
    QCoro::Task<void> clearThumbnails();
    void clearLastModifiedNoteInfo();

    // The entries of the day at `index` of `trackedDatesList` (empty for an emptied day).
    const QList<Note>& getNotes(qsizetype index) const;
    // Position of the date's day in `trackedDatesList`, or -1.
    qsizetype dateToIndex(const QDateTime& date) const;
    const QList<Note>& getNotesForDay(const QDateTime& date) const;
    bool hasTrackedNotes(const QDateTime& date) const;
    std::optional<Note> getLastInsertedNote(qsizetype index) const;
    // The entry deleted last, when it was the day's at `index`.
    std::optional<Note> getLastDeletedNote(qsizetype index) const;
    // Entries whose title or plain text holds the query, ignoring case; latest first.
    QList<Note> search(const QString& query) const;
    // Every entry, days in the order of `notesByDate`. Throws what the read of the earlier days
    // threw when it failed: a backup or a merge must not take the latest days for the diary.
    QList<Note> notesExpanded() const;
    // The smallest creation key, 0 without entries.
    qint64 firstCreationNoteDate() const;

    // Restore: the diary becomes exactly `notes`. On failure the store and the index keep
    // the previous diary and the error is passed on.
    QCoro::Task<void> replaceWith(QList<Note> notes);
    // Configure-backup: adds the entries new to this device and updates those changed
    // later in the backup. Deleted entries stay deleted.
    QCoro::Task<void> mergeWith(QList<Note> notes);

    // The whole index: waits for the rest of a staged read (the latest days only when it failed:
    // for showing, not for writing or exporting the diary).
    const NoteMemoryStorage& storage() const {
        completeNow();
        return m_storage;
    }
    // The entries read so far, without waiting: every one once `isComplete`, until then the
    // latest days, each with all its entries. A view of the first screen reads this and
    // follows `changed`.
    const NoteMemoryStorage& loadedStorage() const { return m_storage; }
    const QStringList& thumbnailsToClear() const { return m_thumbnailsToClear; }
    // Oldest first.
    const QList<qint64>& lastDeletedNoteCreationDates() const { return m_lastDeletedNoteCreationDates; }
    const std::optional<Note>& lastInsertedNote() const { return m_lastInsertedNote; }
    const std::optional<Note>& lastDeletedNote() const { return m_lastDeletedNote; }

    // How many deletions the stored creation keys remember.
    static constexpr int storedDeletionKeys = 50;

Q_SIGNALS:
    void changed();
    // The rest of a staged read came in (after its `changed`).
    void completed();
    // The days deletions emptied left the list of days (`clearLastModifiedNoteInfo`).
    void emptiedDaysDropped();

private:
    SQLiteDatabaseProvider& provider() const;
    void notifyListeners() { Q_EMIT changed(); }
    // `updateNote` without telling the listeners: a merge tells them once for all its updates.
    QCoro::Task<Note> writeUpdate(Note note);
    // The entry as a row of `id` with its stickers as rows of it, whatever ids they carried.
    static Note ownedBy(const Note& note, qint64 id);
    // A change started while a restore writes the store waits for it to end, so that the
    // restored index, filed at its end, does not drop the change.
    QCoro::Task<void> afterReplace();
    void releaseReplaceWaiters();
    // Files the rest of a staged read (waiting for it) and tells the listeners on a later turn:
    // a caller reading the index should not find them running inside its call. Reading the
    // whole diary is no change to it, hence const.
    void completeNow() const;
    // `completeNow`, then throws what the read of the rest threw when it failed.
    void requireWhole() const;
    void fileRest();
    // Resumes whoever waits for the whole diary: with the rest's read error when it failed.
    void releaseCompletionWaiters();
    // The entries in the order a search visits them: days latest first, each day's in order.
    std::vector<const QList<Note>*> daysInSearchOrder() const;

    std::shared_ptr<SQLiteDatabaseProvider> m_databaseProvider;
    std::shared_ptr<PreferencesService> m_preferences;
    NoteMemoryStorage m_storage;
    // The entries of earlier days a staged read has yet to file.
    std::shared_ptr<PendingNotes> m_rest;
    // Why the rest of a staged read failed: the index holds the latest days only until it is
    // read or replaced whole again.
    std::exception_ptr m_restError;
    // Waiting for the whole diary.
    WaitingList m_completionWaiters;
    bool m_replacing = false;
    // Changes waiting for a restore to end.
    WaitingList m_replaceWaiters;
    bool m_firstFrameShown = false;
    QStringList m_thumbnailsToClear;
    QList<qint64> m_lastDeletedNoteCreationDates;
    std::optional<Note> m_lastInsertedNote;
    std::optional<Note> m_lastDeletedNote;
};

} // namespace diary
