#include "sqlite_early_read.h"

#include "field_source.h"
#include "note_data.h"
#include "sqlite_schema.h"

#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <SQLiteCpp/Database.h>
#include <async/errors.h>
#include <async/run_in_pool.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <string_view>
#include <thread>

namespace diary {
namespace {

using namespace sqlite_store;

// A read-only query stepped on the raw handle, so that the bulk read calls SQLite's column
// functions directly. Failures throw as the wrapper's statements do.
class RowQuery {
public:
    RowQuery(SQLite::Database& db, const std::string& sql)
        : m_db(db.getHandle()) {
        const int status = sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &m_statement, nullptr);
        if (status != SQLITE_OK)
            throw SQLite::Exception(m_db, status);
    }
    ~RowQuery() { sqlite3_finalize(m_statement); }
    RowQuery(const RowQuery&) = delete;
    RowQuery& operator=(const RowQuery&) = delete;

    // Moves to the next row; false after the last.
    bool next() {
        const int status = sqlite3_step(m_statement);
        if (status == SQLITE_ROW)
            return true;
        if (status == SQLITE_DONE)
            return false;
        throw SQLite::Exception(m_db, status);
    }
    sqlite3_stmt* statement() const { return m_statement; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// A row of a query, read by column name with SQLite's own value kinds.
template <std::size_t N> class RowFieldSource : public FieldSource {
public:
    RowFieldSource(const RowQuery& query, const std::array<const char*, N>& columns)
        : m_statement(query.statement())
        , m_columns(columns) {}

    FieldKind kind(const char* key) const override {
        const int i = index(key);
        if (i < 0)
            return FieldKind::missing;
        switch (sqlite3_column_type(m_statement, i)) {
        case SQLITE_INTEGER:
            return FieldKind::integer;
        case SQLITE_FLOAT:
            return FieldKind::real;
        case SQLITE_TEXT:
            return FieldKind::text;
        case SQLITE_NULL:
            return FieldKind::null;
        default:
            return FieldKind::other;
        }
    }
    qint64 integer(const char* key) const override { return sqlite3_column_int64(m_statement, index(key)); }
    double real(const char* key) const override { return sqlite3_column_double(m_statement, index(key)); }
    QString text(const char* key) const override {
        const std::string_view bytes = *utf8(key);
        // A column whose few values recur on many rows (a style, a list kind) gives each row
        // a share of one text instead of a copy of its own.
        if (bytes.empty() || bytes.size() > maxSharedBytes || !isShared(key))
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        for (const auto& [known, text] : m_shared)
            if (known == bytes)
                return text;
        QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (m_shared.size() < maxSharedTexts)
            m_shared.emplace_back(std::string(bytes), text);
        return text;
    }
    // As SQLite holds it, valid until the next step.
    std::optional<std::string_view> utf8(const char* key) const override {
        const int i = index(key);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, i));
        return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(m_statement, i))) : std::string_view();
    }

private:
    // Readers ask for the columns in query order, each usually twice (kind, then value,
    // with the same literal), so the search starts after the last match.
    int index(const char* key) const {
        if (key == m_lastKey)
            return int(m_hint);
        for (std::size_t step = 1; step <= N; ++step) {
            const std::size_t i = (m_hint + step) % N;
            if (m_columns[i] == key || std::strcmp(m_columns[i], key) == 0) {
                m_hint = i;
                m_lastKey = key;
                return int(i);
            }
        }
        return -1;
    }

    sqlite3_stmt* m_statement;
    const std::array<const char*, N>& m_columns;
    mutable std::size_t m_hint = 0;
    mutable const char* m_lastKey = nullptr;

    static constexpr std::size_t maxSharedBytes = 256;
    static constexpr std::size_t maxSharedTexts = 32;
    static bool isShared(const char* key) {
        for (const char* column : {"style", "background", "listType"})
            if (std::strcmp(key, column) == 0)
                return true;
        return false;
    }
    mutable std::vector<std::pair<std::string, QString>> m_shared;
};

// While one lives, the connection keeps only a few pages in memory: a scan reads each page
// once, so a cache would only add the table's size to the process's peak.
class ScanPageCache {
public:
    explicit ScanPageCache(SQLite::Database& db)
        : m_db(db)
        , m_pages(db.execAndGet("PRAGMA cache_size").getInt()) {
        m_db.exec("PRAGMA cache_size = 16");
    }
    ~ScanPageCache() { m_db.tryExec("PRAGMA cache_size = " + std::to_string(m_pages)); }
    ScanPageCache(const ScanPageCache&) = delete;
    ScanPageCache& operator=(const ScanPageCache&) = delete;

private:
    SQLite::Database& m_db;
    int m_pages;
};

// The row `query` stands on, added to `rows`; a faulty one is noted instead (the id comes first).
void readNoteRow(const RowQuery& query, const RowFieldSource<noteColumns.size()>& source, UnreadRows& unread,
                 std::vector<NoteData>& rows) {
    UnreadRow row{.id = sqlite3_column_int64(query.statement(), 0)};
    if (source.kind("creationdatetimekey") == FieldKind::integer)
        row.creationKey = source.integer("creationdatetimekey");
    unread.readOrNote(std::move(row), [&] { rows.push_back(NoteData::read(source)); });
}

// Sticker rows no entry row owns (an owner id of the wrong kind, or of no row): none is read
// with an entry, so each is named here.
void noteStrayStickers(SQLite::Database& db, UnreadRows& unread) {
    RowQuery query(db,
                   "SELECT stickerId, stickerNoteId FROM stickers WHERE typeof(stickerNoteId) <> 'integer' "
                   "OR stickerNoteId NOT IN (SELECT id FROM notes)");
    while (query.next())
        unread.add({.sticker = true,
                    .id = sqlite3_column_int64(query.statement(), 0),
                    .noteId = sqlite3_column_int64(query.statement(), 1),
                    .cause = QStringLiteral("its entry is not in the diary")});
}

// The sticker row `query` stands on, added to `to`; a faulty one is noted instead.
template <typename Add>
void readStickerRow(const RowQuery& query, const RowFieldSource<stickerColumns.size()>& source, UnreadRows& unread,
                    Add&& to) {
    unread.readOrNote({.sticker = true,
                       .id = sqlite3_column_int64(query.statement(), 0),
                       .noteId = sqlite3_column_int64(query.statement(), 1)},
                      [&] { to(StickerData::read(source)); });
}

// The entry of a row and its stickers; none when its content is faulty (noted).
std::optional<Note> noteOf(NoteData&& row, std::vector<StickerData>&& stickers, UnreadRows& unread) {
    std::optional<Note> note;
    const qint64 id = row.id;
    unread.readOrNote({.id = id, .creationKey = row.creationDateTimeKey}, [&] {
        note.emplace(Note::fromData(std::move(row), stickers.empty() ? emptyStickerList()
                                                                     : makeStickerList(std::move(stickers))));
    });
    return note;
}

// The rows of the entries, in the table's order; only those with ids from `first` to `last`,
// or with a day key below `keyBelow`, when given.
std::vector<NoteData> readNoteRows(SQLite::Database& db, UnreadRows& unread,
                                   std::optional<std::pair<qint64, qint64>> ids = {},
                                   std::optional<qint64> keyBelow = {}) {
    const ScanPageCache scanning(db);
    std::vector<NoteData> rows;
    if (ids) {
        rows.reserve(std::size_t(std::clamp<qint64>(ids->second - ids->first + 1, 0, 1 << 16)));
    } else {
        // Room for the rows the largest id suggests (one step down the table), within reason:
        // a growing list copies every row it holds, and rows not filled cost nothing yet.
        RowQuery largest(db, "SELECT max(id) FROM notes");
        if (largest.next())
            rows.reserve(std::size_t(std::clamp<sqlite3_int64>(sqlite3_column_int64(largest.statement(), 0), 0, 1 << 16)));
    }
    // In the table's order, sorted later: SQLite's sorter would copy every row once more.
    std::string sql = "SELECT " + joined(noteColumns) + " FROM notes";
    if (ids)
        sql += " WHERE id BETWEEN ?1 AND ?2";
    // Every row the first screen did not take: a day key that is not a number is below any.
    if (keyBelow)
        sql += std::string(ids ? " AND" : " WHERE") +
               " NOT (typeof(datetimekey) = 'integer' AND datetimekey >= ?3)";
    RowQuery query(db, sql);
    if (ids) {
        sqlite3_bind_int64(query.statement(), 1, ids->first);
        sqlite3_bind_int64(query.statement(), 2, ids->second);
    }
    if (keyBelow)
        sqlite3_bind_int64(query.statement(), 3, *keyBelow);
    const RowFieldSource source(query, noteColumns);
    while (query.next())
        readNoteRow(query, source, unread, rows);
    return rows;
}

// Runs `work(0)` to `work(parts - 1)` side by side, `work(0)` on this thread; the first failure
// is thrown once all have ended.
void runSideBySide(int parts, const std::function<void(int)>& work) {
    std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
    std::vector<std::thread> threads;
    for (int part = 1; part < parts; ++part)
        threads.emplace_back([&work, &failures, part] {
            try {
                work(part);
            } catch (...) {
                failures[std::size_t(part)] = std::current_exception();
            }
        });
    try {
        work(0);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

// Every entry with its stickers, latest day key first, made of `runs` of rows (each in the
// table's order, the runs in id order); the entries are made by `parts` threads. The runs are
// read where they lie: joining them would hold every row twice for a moment. `few`: the rows
// are a few of the table's, whose stickers SQLite picks out.
QList<Note> notesOfRows(SQLite::Database& db, std::vector<std::vector<NoteData>> runs, UnreadRows& unread,
                        int parts = 1, bool few = false) {
    std::vector<NoteData*> rows;
    rows.reserve(std::accumulate(runs.cbegin(), runs.cend(), std::size_t(0),
                                 [](std::size_t sum, const std::vector<NoteData>& run) { return sum + run.size(); }));
    for (std::vector<NoteData>& run : runs)
        for (NoteData& row : run)
            rows.push_back(&row);
    QHash<qint64, std::size_t> rowById;
    rowById.reserve(qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        rowById.insert(rows[i]->id, i);

    // All stickers in one pass, grouped by entry; rows of no listed entry are not read.
    std::vector<std::vector<StickerData>> stickers(rows.size());
    if (!few)
        noteStrayStickers(db, unread);
    {
        std::string sql = "SELECT " + joined(stickerColumns) + " FROM stickers";
        if (few) {
            sql += " WHERE stickerNoteId IN (";
            for (std::size_t i = 0; i < rows.size(); ++i)
                sql += (i ? "," : "") + std::to_string(rows[i]->id);
            sql += ")";
        }
        RowQuery query(db, sql);
        const RowFieldSource source(query, stickerColumns);
        while (query.next()) {
            if (source.kind("stickerNoteId") != FieldKind::integer)
                continue;
            const auto owner = rowById.constFind(source.integer("stickerNoteId"));
            if (owner == rowById.constEnd())
                continue;
            readStickerRow(query, source, unread,
                           [&](StickerData sticker) { stickers[owner.value()].push_back(std::move(sticker)); });
        }
    }

    // Latest day key first; equal keys keep the table's order, as SQLite's sort leaves them.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rows[a]->dateTimeKey > rows[b]->dateTimeKey; });

    // Each thread makes a run of the entries, their search texts packed in the order a search
    // reads them (a few entries would leave most of a block empty).
    std::vector<std::optional<Note>> made(rows.size());
    const std::size_t run = (rows.size() + std::size_t(parts) - 1) / std::size_t(parts);
    runSideBySide(parts, [&](int part) {
        std::optional<SearchText::Packing> packing;
        if (!few)
            packing.emplace();
        const std::size_t end = std::min(rows.size(), run * std::size_t(part + 1));
        for (std::size_t k = run * std::size_t(part); k < end; ++k) {
            const std::size_t i = order[k];
            made[k] = noteOf(std::move(*rows[i]), std::move(stickers[i]), unread);
        }
    });
    QList<Note> notes;
    notes.reserve(qsizetype(made.size()));
    for (std::optional<Note>& note : made)
        if (note)
            notes.append(std::move(*note));
    return notes;
}

// Latest day key first; equal keys keep the order they come in.
bool laterDay(const Note& a, const Note& b) {
    return a.dateTimeKey() > b.dateTimeKey();
}

// The entries with ids from `first` to `last` whose day key is below `keyBelow`, with their
// stickers, latest day key first (equal keys in the table's order). Read a run of ids at a
// time (`idsPerRun`), so that rows wait to become entries a run at a time.
QList<Note> readNotesBelowIn(SQLite::Database& db, qint64 first, qint64 last, qint64 keyBelow, qint64 idsPerRun,
                             UnreadRows& unread) {
    QHash<qint64, std::vector<StickerData>> stickers;
    {
        RowQuery query(db, "SELECT " + joined(stickerColumns) + " FROM stickers WHERE stickerNoteId BETWEEN ?1 AND ?2");
        sqlite3_bind_int64(query.statement(), 1, first);
        sqlite3_bind_int64(query.statement(), 2, last);
        const RowFieldSource source(query, stickerColumns);
        while (query.next())
            if (source.kind("stickerNoteId") == FieldKind::integer)
                readStickerRow(query, source, unread, [&](StickerData sticker) {
                    stickers[source.integer("stickerNoteId")].push_back(std::move(sticker));
                });
    }
    RowQuery span(db, "SELECT min(id), max(id) FROM notes WHERE id BETWEEN ?1 AND ?2");
    sqlite3_bind_int64(span.statement(), 1, first);
    sqlite3_bind_int64(span.statement(), 2, last);
    span.next();
    QList<Note> notes;
    if (sqlite3_column_type(span.statement(), 0) == SQLITE_NULL)
        return notes;
    const qint64 lowest = sqlite3_column_int64(span.statement(), 0);
    const qint64 highest = sqlite3_column_int64(span.statement(), 1);
    const SearchText::Packing packing; // the entries' search texts side by side
    for (qint64 from = lowest; from <= highest; from += idsPerRun) {
        std::vector<NoteData> rows =
            readNoteRows(db, unread, std::pair(from, std::min(highest, from + idsPerRun - 1)), keyBelow);
        for (NoteData& row : rows) {
            const auto own = stickers.find(row.id);
            std::vector<StickerData> list = own == stickers.end() ? std::vector<StickerData>() : std::move(own.value());
            if (std::optional<Note> note = noteOf(std::move(row), std::move(list), unread))
                notes.append(std::move(*note));
        }
        if (highest - from < idsPerRun)
            break; // no overflow past the largest id
    }
    std::stable_sort(notes.begin(), notes.end(), laterDay);
    return notes;
}

// The entries whose day key is below `keyBelow`, with their stickers, latest day key first (as
// `readNotes` orders them), from the store at `path`. A long diary is read by several threads
// side by side, each a run of ids over a connection of its own: a search typed meanwhile waits
// for the slowest run alone. Only for a file no one else writes meanwhile, as at start-up.
QList<Note> readNotesBelow(const QString& path, qint64 keyBelow, UnreadRows& unread) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
    RowQuery span(db, "SELECT min(id), max(id) FROM notes");
    span.next();
    const qint64 first = sqlite3_column_int64(span.statement(), 0);
    const qint64 last = sqlite3_column_int64(span.statement(), 1);
    qint64 ids = 0;
    const bool huge = __builtin_sub_overflow(last, first, &ids); // ids far apart: one part
    const int parts = huge ? 1
                           : int(std::clamp<qint64>(ids / std::max(1, SQLiteDatabaseProvider::idsPerRestPart), 1,
                                                    std::clamp(QThread::idealThreadCount(), 1, 3)));
    const qint64 idsPerPart = huge ? 0 : ids / parts + 1;
    // The outer runs reach to the ends of the id range, so that every sticker row is read by one
    // of them, as one read of the whole table would.
    const auto bounds = [&](int part) {
        return std::pair(part == 0 ? std::numeric_limits<qint64>::min() : first + idsPerPart * part,
                         part == parts - 1 ? std::numeric_limits<qint64>::max() : first + idsPerPart * (part + 1) - 1);
    };
    // The parts' runs together hold as many rows as one read's run would.
    const qint64 idsPerRun = 2048 / parts;
    noteStrayStickers(db, unread);
    std::vector<QList<Note>> runs(static_cast<std::size_t>(parts));
    // Each part notes its faulty rows apart, so that they are named in id order, not as the
    // threads happen to meet them.
    std::vector<UnreadRows> partUnread(static_cast<std::size_t>(parts));
    runSideBySide(parts, [&](int part) {
        const auto [from, to] = bounds(part);
        UnreadRows& noted = partUnread[std::size_t(part)];
        if (part == 0) {
            runs[0] = readNotesBelowIn(db, from, to, keyBelow, idsPerRun, noted);
            return;
        }
        SQLite::Database own(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
        runs[std::size_t(part)] = readNotesBelowIn(own, from, to, keyBelow, idsPerRun, noted);
    });
    for (const UnreadRows& noted : partUnread)
        for (UnreadRow& row : noted.rows())
            unread.add(std::move(row));
    // Merged in id order: on equal keys the earlier run's entries come first, as in the table.
    QList<Note> notes = std::move(runs[0]);
    for (std::size_t i = 1; i < runs.size(); ++i) {
        QList<Note> merged;
        merged.reserve(notes.size() + runs[i].size());
        std::merge(std::make_move_iterator(notes.begin()), std::make_move_iterator(notes.end()),
                   std::make_move_iterator(runs[i].begin()), std::make_move_iterator(runs[i].end()),
                   std::back_inserter(merged), laterDay);
        runs[i] = QList<Note>();
        notes = std::move(merged);
    }
    return notes;
}

// The same as readNotes, read by two threads when the diary is large: each reads a run of ids
// over a connection of its own to `path`, where `db` is open. Only for a file no one else
// writes meanwhile, as at start-up.
QList<Note> readNotesSideBySide(SQLite::Database& db, const QString& path, UnreadRows& unread) {
    constexpr qint64 rowsPerPart = 2000;
    // Two at most: more only crowd the threads that load the first pages meanwhile.
    constexpr int mostParts = 2;
    RowQuery span(db, "SELECT min(id), max(id), count(*) FROM notes");
    span.next();
    const qint64 first = sqlite3_column_int64(span.statement(), 0);
    const qint64 last = sqlite3_column_int64(span.statement(), 1);
    const qint64 count = sqlite3_column_int64(span.statement(), 2);
    const int parts = int(std::clamp<qint64>(count / rowsPerPart, 1, std::clamp(QThread::idealThreadCount(), 1, mostParts)));
    if (parts == 1)
        return readNotes(db, unread);
    const qint64 idsPerPart = (last - first) / parts + 1;
    std::vector<std::vector<NoteData>> runs(static_cast<std::size_t>(parts));
    runSideBySide(parts, [&](int part) {
        const std::pair<qint64, qint64> ids{first + idsPerPart * part,
                                            part == parts - 1 ? last : first + idsPerPart * (part + 1) - 1};
        if (part == 0) {
            runs[0] = readNoteRows(db, unread, ids);
            return;
        }
        SQLite::Database own(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
        runs[std::size_t(part)] = readNoteRows(own, unread, ids);
    });
    return notesOfRows(db, std::move(runs), unread, parts);
}

// The rows of a first screen: the latest days holding at least `entries` entries, in the
// table's order, and the day key below which the rest lie. None when the diary is short.
struct FirstScreen {
    std::vector<NoteData> rows;
    qint64 restBelow = 0;
};
std::optional<FirstScreen> firstScreenOf(SQLite::Database& db, int entries, UnreadRows& unread) {
    const ScanPageCache scanning(db);
    std::vector<std::pair<qint64, qint64>> keys; // day key, id
    {
        // A day key of another kind belongs to no day: its row is left to the rest's read, which
        // reads or names it.
        RowQuery query(db, "SELECT datetimekey, id FROM notes WHERE typeof(datetimekey) = 'integer'");
        while (query.next())
            keys.emplace_back(sqlite3_column_int64(query.statement(), 0), sqlite3_column_int64(query.statement(), 1));
    }
    // A short diary is read at once: the second read would cost more than it saves.
    if (entries < 1 || keys.size() <= std::size_t(entries) * 4)
        return std::nullopt;
    const auto last = keys.begin() + (entries - 1);
    std::nth_element(keys.begin(), last, keys.end(), std::greater<>());
    // Whole days: from the local midnight of the last one's day on.
    FirstScreen first;
    first.restBelow = DiaryDate::localTimeFromDateTimeKey(last->first).toDateTime().toSecsSinceEpoch();
    std::vector<qint64> ids;
    for (const auto& [key, id] : keys)
        if (key >= first.restBelow)
            ids.push_back(id);
    if (ids.size() == keys.size())
        return std::nullopt;
    std::sort(ids.begin(), ids.end());
    first.rows.reserve(ids.size());
    RowQuery query(db, "SELECT " + joined(noteColumns) + " FROM notes WHERE id = ?1");
    const RowFieldSource source(query, noteColumns);
    for (const qint64 id : ids) {
        sqlite3_reset(query.statement());
        sqlite3_bind_int64(query.statement(), 1, id);
        if (query.next())
            readNoteRow(query, source, unread, first.rows);
    }
    return first;
}

std::shared_ptr<SQLiteDatabaseProvider>& startedAppStore() {
    static std::shared_ptr<SQLiteDatabaseProvider> store;
    return store;
}

} // namespace

// Every entry with its stickers, latest day key first.
QList<Note> sqlite_store::readNotes(SQLite::Database& db, UnreadRows& unread) {
    std::vector<std::vector<NoteData>> runs;
    runs.push_back(readNoteRows(db, unread));
    return notesOfRows(db, std::move(runs), unread);
}


void SQLiteDatabaseProvider::startReadingUsualPlace() {
    auto& store = startedAppStore();
    if (store)
        return;
    store = std::make_shared<SQLiteDatabaseProvider>();
    store->m_usualRead.emplace(readOnWorker(usualDatabasePath(), true));
}

void SQLiteDatabaseProvider::startOpeningAppStore() {
    auto& store = startedAppStore();
    if (!store)
        store = std::make_shared<SQLiteDatabaseProvider>();
    if (!store->m_opening)
        store->startOpening();
}

std::shared_ptr<SQLiteDatabaseProvider> SQLiteDatabaseProvider::takeAppStore() {
    auto store = std::exchange(startedAppStore(), nullptr);
    // A read of the usual place may still be running: the opening takes it (and waits for it),
    // so that the file is not opened a second time beside it.
    if (store && !store->m_opening)
        store->startOpening();
    return store ? store : std::make_shared<SQLiteDatabaseProvider>();
}

void SQLiteDatabaseProvider::startOpening() {
    if (m_opening || m_database || m_initializing)
        throw platform::Exception("the entry store is already being opened");
    std::optional<QCoro::Task<std::shared_ptr<Opened>>> usual = std::exchange(m_usualRead, std::nullopt);
    if (!usual)
        usual.emplace(readOnWorker(usualDatabasePath(), true));
    m_opening.emplace(openOnWorker(std::move(*usual)));
}

QCoro::Task<std::shared_ptr<SQLiteDatabaseProvider::Opened>> SQLiteDatabaseProvider::readOnWorker(QString path,
                                                                                                  bool onlyCurrent) {
    const auto read = [](QString path, std::unique_ptr<SQLite::Database> database) {
        auto opened = std::make_shared<Opened>();
        opened->path = std::move(path);
        opened->database = std::move(database);
        try {
            SQLite::Database& db = *opened->database;
            UnreadRows& unread = *opened->unread;
            if (std::optional<FirstScreen> first = firstScreenOf(db, firstScreenEntries, unread)) {
                std::vector<std::vector<NoteData>> runs;
                runs.push_back(std::move(first->rows));
                QList<Note> notes = notesOfRows(db, std::move(runs), unread, 1, true);
                NoteMemoryStorage byDay = NoteMemoryStorage::ofList(notes);
                // Over a connection of its own: the model's may be in use by then.
                auto rest = std::make_shared<PendingNotes>([path = opened->path, below = first->restBelow,
                                                            unread = opened->unread] {
                    if (beforeReadingRest)
                        beforeReadingRest();
                    QList<Note> notes = readingStoreAt(path, [&] { return readNotesBelow(path, below, *unread); });
                    NoteMemoryStorage byDay = NoteMemoryStorage::ofList(notes);
                    return EarlierNotes{std::move(notes), std::move(byDay)};
                });
                opened->read.emplace(EarlyRead{std::move(notes), std::move(byDay), std::move(rest)});
            } else {
                QList<Note> notes = readNotesSideBySide(db, opened->path, unread);
                NoteMemoryStorage byDay = NoteMemoryStorage::ofList(notes);
                opened->read.emplace(EarlyRead{std::move(notes), std::move(byDay), nullptr});
            }
        } catch (...) {
        }
        return opened;
    };
    if (!onlyCurrent)
        return platform::runInPool<std::shared_ptr<Opened>>(*QThreadPool::globalInstance(),
                                                           [read, path] { return read(path, readingStoreAt(path, [&] { return openDatabase(path); })); });
    // The usual place, read before anyone named it: it changes nothing there, and a file that
    // is missing or needs an upgrade is left to the named opening.
    return platform::runInPool<std::shared_ptr<Opened>>(
        *QThreadPool::globalInstance(), [read, path]() -> std::shared_ptr<Opened> {
            try {
                auto database = openCurrentDatabase(path);
                return database ? read(path, std::move(database)) : nullptr;
            } catch (...) {
                return nullptr;
            }
        });
}

QCoro::Task<std::shared_ptr<SQLiteDatabaseProvider::Opened>>
SQLiteDatabaseProvider::openOnWorker(QCoro::Task<std::shared_ptr<Opened>> usual) {
    // The host's answer takes a turn of the event loop, which start-up keeps busy: a worker
    // reads the usual place meanwhile, and that read counts only when the host names it.
    const QString path = co_await databasePathToOpen();
    std::shared_ptr<Opened> opened = co_await usual;
    if (!opened || opened->path != path) {
        opened.reset();
        QCoro::Task<std::shared_ptr<Opened>> named = readOnWorker(path, false);
        opened = co_await named;
    }
    co_return opened;
}
} // namespace diary
