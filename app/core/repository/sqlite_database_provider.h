#pragma once
#include "note.h"
#include "note_memory_storage.h"
#include "pending_work.h"
#include "sticker_data.h"
#include "unread_rows.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <async/errors.h>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace SQLite {
class Database;
}

namespace diary {

// The store's file is not a readable database (garbled or cut short). It was not changed.
class DamagedStoreError : public platform::Exception {
public:
    DamagedStoreError(QString path, const std::string& cause);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// A write that names an entry by id found no such row: nothing was written.
class MissingEntryError : public platform::Exception {
public:
    explicit MissingEntryError(qint64 id);
};

// The entries of earlier days, latest day key first, and the same filed by local day: filed on
// the worker that reads them, so that the model's thread only adds the days.
struct EarlierNotes {
    QList<Note> notes;
    NoteMemoryStorage byDay;
};

// Entries read on a worker after the first screen's: a start reads the latest days first and
// these once the first frame is shown (or as soon as anyone needs them).
class PendingNotes : public PendingWork<EarlierNotes> {
public:
    using PendingWork::PendingWork;
};

// The diary's entries on disk: "database.db" with the tables "notes" and "stickers".
// Keeps no data in memory (but an early read, until the first read takes it); `NotesModel` is
// its one user. Failures are not caught here. Its operations are here; the file's schema and
// upgrades are in sqlite_schema.*, the threaded read at start-up in sqlite_early_read.*.
// Not thread-safe: use it from one thread (an opening begun early runs on a worker, but
// hands the connection over before any operation can use it; `replaceAll` writes on a worker,
// and every other operation waits for it).
class SQLiteDatabaseProvider {
public:
    static constexpr const char* databaseFileName = "database.db";
    // Rows per bulk insert statement.
    static constexpr int notesPerStatement = 14;
    static constexpr int stickersPerStatement = 40;
    // An early read of a diary longer than a few screens reads the latest days holding at least
    // this many entries first, and the rest on a worker afterwards (see `takePendingNotes`).
    static inline int firstScreenEntries = 40;
    // The rest is read by up to three threads side by side, each a run of at least this many ids.
    static inline int idsPerRestPart = 2000;
    // Runs on the worker just before it reads the rest (tests hold the read there).
    static inline std::function<void()> beforeReadingRest;

    SQLiteDatabaseProvider();
    ~SQLiteDatabaseProvider();
    SQLiteDatabaseProvider(const SQLiteDatabaseProvider&) = delete;
    SQLiteDatabaseProvider& operator=(const SQLiteDatabaseProvider&) = delete;

    // Start-up, before the host can answer: begins reading the usual place on a worker thread.
    // Only the app store's opening uses that read, and only when the host names that place.
    static void startReadingUsualPlace();
    // Start-up: begins opening the app's store and reading its entries on a worker thread
    // while the views load; `takeAppStore` hands that provider over.
    static void startOpeningAppStore();
    // The provider the start began (once; opening by now), else a new one.
    static std::shared_ptr<SQLiteDatabaseProvider> takeAppStore();

    // Begins opening the store and reading its entries on a worker thread: `initializeDatabase`
    // and the first `getNotes` or `getNotesByDay` then take that outcome instead of doing the
    // work on this thread. Any other operation before that read makes it read again. Call it
    // before `initializeDatabase`, at most once.
    void startOpening();

    // Opens the file the host names (or the default one), creating or upgrading it to the
    // current schema in one transaction. A second call fails.
    QCoro::Task<void> initializeDatabase();

    // Every entry with its stickers, latest day key first.
    QCoro::Task<QList<Note>> getNotes();
    // The same entries filed by local day (`NoteMemoryStorage::ofList`).
    QCoro::Task<NoteMemoryStorage> getNotesByDay();
    // The same, but after an early read of a long diary only the latest days: the rest follow
    // through `takePendingNotes`.
    QCoro::Task<NoteMemoryStorage> getFirstNotesByDay();
    // The entries the last `getFirstNotesByDay` left out (all on earlier days); none when it
    // gave every entry.
    std::shared_ptr<PendingNotes> takePendingNotes() { return std::exchange(m_pendingForModel, nullptr); }
    // The new row id. The entry's stickers are not written.
    QCoro::Task<qint64> insertNote(Note note);
    // Rows with their own ids; a clash with a stored id fails. Stickers are not written.
    QCoro::Task<void> insertNotes(QList<Note> notes);
    // Writes the columns that differ from `stored` (the row as last written), or every column.
    // Throws MissingEntryError when the entry has no row.
    QCoro::Task<void> updateNote(Note note, std::optional<Note> stored = std::nullopt);
    // The entry's row and its sticker rows, in one transaction.
    QCoro::Task<void> deleteNote(Note note);
    QCoro::Task<void> insertStickers(std::vector<StickerData> stickers);
    // Replaces the entry's sticker rows with its current stickers, in one transaction. Throws
    // MissingEntryError when the entry has no row.
    QCoro::Task<void> updateStickersFromNote(Note note);
    // Empties both tables, in one transaction.
    QCoro::Task<void> clearDatabase();
    // Empties both tables but for the rows the reads could not read (and the stickers of such
    // an entry), which stay as they are; in one transaction.
    QCoro::Task<void> clearReadRows();
    // The rows the reads so far left out as faulty (the rest of a staged read's once it is in).
    QList<UnreadRow> unreadRows() const { return m_unread->rows(); }
    // The entries a write replaced with good rows (and their stickers) are no longer unread.
    void forgetUnreadEntries(const QSet<qint64>& ids) { m_unread->forgetEntries(ids); }
    // Every stored sticker row's id with the entry it is on (readable or not), and the largest.
    std::pair<QHash<qint64, qint64>, qint64> storedStickerIds();
    // The tables hold exactly these rows, in one transaction. Written on a worker, so that the
    // caller's event loop runs meanwhile (a restore's photo copies go on); any other operation
    // started before it ends waits for it, and so runs after it, never inside its transaction.
    QCoro::Task<void> replaceAll(QList<Note> notes, std::vector<StickerData> stickers);

    // Runs `work`, which issues operations of this provider only, as one transaction: all
    // its changes are kept, or none when it fails or the process dies on the way.
    QCoro::Task<void> runInTransaction(std::function<QCoro::Task<void>()> work);

    // The path of the open file; empty before `initializeDatabase`.
    const QString& databasePath() const { return m_path; }

private:
    struct EarlyRead {
        QList<Note> notes;
        NoteMemoryStorage byDay;
        // The entries of earlier days, when `notes` holds only the first screen's.
        std::shared_ptr<PendingNotes> rest;
    };
    // What a worker opened and read.
    struct Opened;
    // Both touch no provider: the provider may be gone before they end. `onlyCurrent` opens
    // a file only if it exists at the current schema, changing nothing.
    static QCoro::Task<std::shared_ptr<Opened>> readOnWorker(QString path, bool onlyCurrent);
    static QCoro::Task<std::shared_ptr<Opened>> openOnWorker(QCoro::Task<std::shared_ptr<Opened>> usual);

    // The open connection. Drops an early read: what is done through it may make that stale.
    // Waits for the read of the rest, whose connection would keep a change from committing.
    SQLite::Database& database();

    std::unique_ptr<SQLite::Database> m_database;
    QString m_path;
    bool m_initializing = false;
    std::optional<QCoro::Task<std::shared_ptr<Opened>>> m_usualRead;
    std::optional<QCoro::Task<std::shared_ptr<Opened>>> m_opening;
    std::optional<EarlyRead> m_earlyRead;
    std::shared_ptr<PendingNotes> m_pendingRead;
    std::shared_ptr<PendingNotes> m_pendingForModel;
    std::shared_ptr<PendingWork<platform::Done>> m_pendingWrite;
    std::shared_ptr<UnreadRows> m_unread = std::make_shared<UnreadRows>();
};

} // namespace diary
