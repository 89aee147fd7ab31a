#include "sqlite_database_provider.h"

#include "config/app_config.h"
#include "field_source.h"
#include "note_data.h"
#include "host_channels/native_interaction.h"

#include <nlohmann/json.hpp>
#include <QHash>
#include <QThread>
#include <QThreadPool>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <async/errors.h>
#include <async/run_in_pool.h>
#include <async/spawn.h>
#include <paths/app_paths.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <optional>
#include <string_view>
#include <string>
#include <thread>

namespace diary {
namespace {

using nlohmann::ordered_json;

constexpr std::array noteColumns{"id",
                                 "datetimekey",
                                 "mood",
                                 "title",
                                 "content",
                                 "images",
                                 "creationdatetimekey",
                                 "lastupdateddatetimekey",
                                 "style",
                                 "background",
                                 "listType",
                                 "shouldShowPin",
                                 "shouldUpdateStickerPosition"};
constexpr std::array stickerColumns{"stickerId", "stickerNoteId", "stickerType", "stickerPosition",
                                    "stickerRotation"};

constexpr const char* createNotesTable = "CREATE TABLE notes ("
                                         "id INTEGER PRIMARY KEY, "
                                         "datetimekey INTEGER NOT NULL, "
                                         "mood INTEGER NOT NULL, "
                                         "title TEXT NOT NULL, "
                                         "content TEXT NOT NULL, "
                                         "images TEXT NOT NULL, "
                                         "creationdatetimekey INTEGER NOT NULL, "
                                         "lastupdateddatetimekey INTEGER NOT NULL, "
                                         "background TEXT NOT NULL, "
                                         "listType TEXT NOT NULL, "
                                         "style TEXT NOT NULL, "
                                         "shouldShowPin INTEGER NOT NULL, "
                                         "shouldUpdateStickerPosition INTEGER NOT NULL)";
constexpr const char* createStickersTable = "CREATE TABLE stickers ("
                                            "stickerId INTEGER PRIMARY KEY, "
                                            "stickerNoteId INTEGER NOT NULL, "
                                            "stickerType TEXT NOT NULL, "
                                            "stickerPosition TEXT NOT NULL, "
                                            "stickerRotation REAL NOT NULL)";

class NotOpenError : public platform::Exception {
public:
    NotOpenError()
        : Exception("the entry store is not open") {}
};

template <std::size_t N> std::string joined(const std::array<const char*, N>& columns) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        if (i)
            out += ", ";
        out += columns[i];
    }
    return out;
}

// A change that is kept as a whole or not at all. Savepoints nest, so an operation that
// is a transaction of its own can also run inside a larger one.
class ChangeScope {
public:
    explicit ChangeScope(SQLite::Database& db)
        : m_db(db) {
        m_db.exec("SAVEPOINT diary_change");
    }
    ~ChangeScope() {
        if (m_done)
            return;
        m_db.tryExec("ROLLBACK TO diary_change");
        m_db.tryExec("RELEASE diary_change");
    }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;

    void commit() {
        m_db.exec("RELEASE diary_change");
        m_done = true;
    }

private:
    SQLite::Database& m_db;
    bool m_done = false;
};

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

void bindJson(SQLite::Statement& statement, int index, const ordered_json& value) {
    if (value.is_number_integer())
        statement.bind(index, value.get<int64_t>());
    else if (value.is_number_float())
        statement.bind(index, value.get<double>());
    else if (value.is_string())
        statement.bind(index, value.get_ref<const std::string&>());
    else
        statement.bind(index);
}

// A prepared insert on the raw handle: a row's values are bound straight from the entry's
// fields, texts without a copy. Failures throw as the wrapper's statements do.
class RowInsert {
public:
    RowInsert(SQLite::Database& db, const std::string& sql)
        : m_db(db.getHandle()) {
        const int status = sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &m_statement, nullptr);
        if (status != SQLITE_OK)
            throw SQLite::Exception(m_db, status);
    }
    ~RowInsert() { sqlite3_finalize(m_statement); }
    RowInsert(const RowInsert&) = delete;
    RowInsert& operator=(const RowInsert&) = delete;

    void integer(int index, qint64 value) { check(sqlite3_bind_int64(m_statement, index, value)); }
    void real(int index, double value) { check(sqlite3_bind_double(m_statement, index, value)); }
    // The bytes must stay until `run` has returned.
    void text(int index, const QByteArray& utf8) {
        check(sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_STATIC));
    }
    // Keeps the text's UTF-8 form until `run` has returned.
    void text(int index, const QString& value) { text(index, m_kept.emplace_back(value.toUtf8())); }
    void run() {
        const int status = sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
        m_kept.clear();
        if (status != SQLITE_DONE)
            throw SQLite::Exception(m_db, status);
    }

private:
    void check(int status) const {
        if (status != SQLITE_OK)
            throw SQLite::Exception(m_db, status);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
    std::deque<QByteArray> m_kept;
};

// Inserts rows `perStatement` at a time, one statement after another. `bindRow(insert, index,
// i)` binds the values of item i in column order from the parameter `index` on.
template <std::size_t N, typename BindRow>
void insertInPartitions(SQLite::Database& db, const char* table, const std::array<const char*, N>& columns,
                        qsizetype count, int perStatement, BindRow&& bindRow) {
    std::string group = "(";
    for (std::size_t i = 0; i < N; ++i)
        group += i ? ", ?" : "?";
    group += ")";
    const std::string head = std::string("INSERT INTO ") + table + "(" + joined(columns) + ") VALUES ";
    const auto prepare = [&](qsizetype size) {
        std::string sql = head;
        for (qsizetype row = 0; row < size; ++row) {
            if (row)
                sql += ",";
            sql += group;
        }
        return std::make_unique<RowInsert>(db, sql);
    };

    // Every partition but the last has the same text: it is compiled once and bound again
    // (compiling a statement of many rows costs about as much as running it).
    std::unique_ptr<RowInsert> full;
    for (qsizetype start = 0; start < count; start += perStatement) {
        const qsizetype size = std::min<qsizetype>(perStatement, count - start);
        std::unique_ptr<RowInsert> last;
        RowInsert* insert = nullptr;
        if (size == perStatement) {
            if (!full)
                full = prepare(size);
            insert = full.get();
        } else {
            last = prepare(size);
            insert = last.get();
        }
        for (qsizetype row = 0; row < size; ++row)
            bindRow(*insert, 1 + int(row * qsizetype(N)), start + row);
        insert->run();
    }
}

// The values of "notes" in column order (`noteColumns`).
void bindNoteRow(RowInsert& insert, int index, const Note& note) {
    insert.integer(index, note.id());
    insert.integer(index + 1, note.dateTimeKey());
    insert.integer(index + 2, note.mood());
    insert.text(index + 3, note.title());
    insert.text(index + 4, note.contentUtf8());
    insert.text(index + 5, note.images());
    insert.integer(index + 6, note.creationDateTimeKey());
    insert.integer(index + 7, note.lastUpdatedDateTimeKey());
    insert.text(index + 8, note.style());
    insert.text(index + 9, note.background());
    insert.text(index + 10, note.listType());
    insert.integer(index + 11, note.shouldShowPin() ? 1 : 0);
    insert.integer(index + 12, note.shouldUpdateStickerPosition() ? 1 : 0);
}

void insertStickerRows(SQLite::Database& db, const std::vector<StickerData>& stickers) {
    insertInPartitions(db, "stickers", stickerColumns, qsizetype(stickers.size()),
                       SQLiteDatabaseProvider::stickersPerStatement, [&](RowInsert& insert, int index, qsizetype i) {
                           const StickerData& sticker = stickers[std::size_t(i)];
                           insert.integer(index, sticker.stickerId);
                           insert.integer(index + 1, sticker.stickerNoteId);
                           insert.text(index + 2, nameOf(sticker.stickerType));
                           insert.text(index + 3, StickerData::positionText(sticker.position));
                           insert.real(index + 4, sticker.rotation);
                       });
}

void onCreateDatabase(SQLite::Database& db) {
    db.exec(createNotesTable);
    db.exec(createStickersTable);
}

void onUpgradeDatabase(SQLite::Database& db, int oldVersion, int newVersion) {
    if (newVersion != AppConfig::dataVersion || oldVersion < 1 || oldVersion > 4)
        return;
    std::vector<const char*> batch;
    if (oldVersion == 1) {
        batch.push_back("ALTER TABLE notes ADD creationdatetimekey INTEGER NOT NULL DEFAULT -1");
        batch.push_back("UPDATE notes SET creationdatetimekey = datetimekey");
        batch.push_back("ALTER TABLE notes ADD lastupdateddatetimekey INTEGER NOT NULL DEFAULT -1");
        batch.push_back("UPDATE notes SET lastupdateddatetimekey = datetimekey");
    }
    if (oldVersion <= 2) {
        batch.push_back("ALTER TABLE notes ADD style TEXT NOT NULL DEFAULT ''");
        batch.push_back("ALTER TABLE notes ADD background TEXT NOT NULL DEFAULT ''");
        batch.push_back(createStickersTable);
    }
    if (oldVersion <= 3)
        batch.push_back("ALTER TABLE notes ADD listType TEXT NOT NULL DEFAULT ''");
    batch.push_back("ALTER TABLE notes ADD shouldShowPin INTEGER NOT NULL DEFAULT 0");
    batch.push_back("ALTER TABLE notes ADD shouldUpdateStickerPosition INTEGER NOT NULL DEFAULT 1");
    for (const char* statement : batch)
        db.exec(statement);
}

// Opens `path` at the current schema version; on failure the file is closed again and
// keeps its old tables and version.
std::unique_ptr<SQLite::Database> openDatabase(const QString& path) {
    // The connection is used by one thread at a time (a worker may open it and hand it to the
    // model's), so SQLite need not lock it on every call; a bulk read makes millions of calls.
    auto db = std::make_unique<SQLite::Database>(path.toStdString(),
                                                 SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    constexpr int version = AppConfig::dataVersion;
    SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::EXCLUSIVE);
    const int current = db->execAndGet("PRAGMA user_version").getInt();
    if (current == version)
        return db; // the transaction ends unchanged
    if (current == 0)
        onCreateDatabase(*db);
    else if (current < version)
        onUpgradeDatabase(*db, current, version);
    db->exec("PRAGMA user_version = " + std::to_string(version));
    transaction.commit();
    return db;
}

// The store at `path` when it exists at the current schema version, opened without creating
// or changing anything; else none. Throws when it cannot be opened.
std::unique_ptr<SQLite::Database> openCurrentDatabase(const QString& path) {
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
    if (db->execAndGet("PRAGMA user_version").getInt() != AppConfig::dataVersion)
        return nullptr;
    return db;
}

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

// The rows of the entries, in the table's order; only those with ids from `first` to `last`,
// or with a day key below `keyBelow`, when given.
std::vector<NoteData> readNoteRows(SQLite::Database& db, std::optional<std::pair<qint64, qint64>> ids = {},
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
    if (keyBelow)
        sql += ids ? " AND datetimekey < ?3" : " WHERE datetimekey < ?3";
    RowQuery query(db, sql);
    if (ids) {
        sqlite3_bind_int64(query.statement(), 1, ids->first);
        sqlite3_bind_int64(query.statement(), 2, ids->second);
    }
    if (keyBelow)
        sqlite3_bind_int64(query.statement(), 3, *keyBelow);
    const RowFieldSource source(query, noteColumns);
    while (query.next())
        rows.push_back(NoteData::read(source));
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
QList<Note> notesOfRows(SQLite::Database& db, std::vector<std::vector<NoteData>> runs, int parts = 1,
                        bool few = false) {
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
            stickers[owner.value()].push_back(StickerData::read(source));
        }
    }

    // Latest day key first; equal keys keep the table's order, as SQLite's sort leaves them.
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rows[a]->dateTimeKey > rows[b]->dateTimeKey; });

    // Each thread makes a run of the entries.
    std::vector<std::optional<Note>> made(rows.size());
    const std::size_t run = (rows.size() + std::size_t(parts) - 1) / std::size_t(parts);
    runSideBySide(parts, [&](int part) {
        const std::size_t end = std::min(rows.size(), run * std::size_t(part + 1));
        for (std::size_t k = run * std::size_t(part); k < end; ++k) {
            const std::size_t i = order[k];
            made[k].emplace(Note::fromData(std::move(*rows[i]), stickers[i].empty()
                                                                  ? emptyStickerList()
                                                                  : makeStickerList(std::move(stickers[i]))));
        }
    });
    QList<Note> notes;
    notes.reserve(qsizetype(made.size()));
    for (std::optional<Note>& note : made)
        notes.append(std::move(*note));
    return notes;
}

// The entries whose day key is below `keyBelow`, with their stickers, latest day key first (as
// `readNotes` orders them). Read a run of ids at a time, so that rows wait to become entries a
// run at a time: this read may end while the first screen is at its largest.
QList<Note> readNotesBelow(SQLite::Database& db, qint64 keyBelow) {
    QHash<qint64, std::vector<StickerData>> stickers;
    {
        RowQuery query(db, "SELECT " + joined(stickerColumns) + " FROM stickers");
        const RowFieldSource source(query, stickerColumns);
        while (query.next())
            if (source.kind("stickerNoteId") == FieldKind::integer)
                stickers[source.integer("stickerNoteId")].push_back(StickerData::read(source));
    }
    RowQuery span(db, "SELECT min(id), max(id) FROM notes");
    span.next();
    const qint64 first = sqlite3_column_int64(span.statement(), 0);
    const qint64 last = sqlite3_column_int64(span.statement(), 1);
    constexpr qint64 idsPerRun = 2048;
    QList<Note> notes;
    for (qint64 from = first; from <= last; from += idsPerRun) {
        std::vector<NoteData> rows = readNoteRows(db, std::pair(from, std::min(last, from + idsPerRun - 1)), keyBelow);
        for (NoteData& row : rows) {
            const auto own = stickers.find(row.id);
            StickerList list = own == stickers.end() ? emptyStickerList() : makeStickerList(std::move(own.value()));
            notes.append(Note::fromData(std::move(row), std::move(list)));
        }
        if (last - from < idsPerRun)
            break; // no overflow past the largest id
    }
    // Equal keys keep the table's order.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& a, const Note& b) { return a.dateTimeKey() > b.dateTimeKey(); });
    return notes;
}

// Every entry with its stickers, latest day key first.
QList<Note> readNotes(SQLite::Database& db) {
    std::vector<std::vector<NoteData>> runs;
    runs.push_back(readNoteRows(db));
    return notesOfRows(db, std::move(runs));
}

// The same as readNotes, read by two threads when the diary is large: each reads a run of ids
// over a connection of its own to `path`, where `db` is open. Only for a file no one else
// writes meanwhile, as at start-up.
QList<Note> readNotesSideBySide(SQLite::Database& db, const QString& path) {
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
        return readNotes(db);
    const qint64 idsPerPart = (last - first) / parts + 1;
    std::vector<std::vector<NoteData>> runs(static_cast<std::size_t>(parts));
    runSideBySide(parts, [&](int part) {
        const std::pair<qint64, qint64> ids{first + idsPerPart * part,
                                            part == parts - 1 ? last : first + idsPerPart * (part + 1) - 1};
        if (part == 0) {
            runs[0] = readNoteRows(db, ids);
            return;
        }
        SQLite::Database own(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
        runs[std::size_t(part)] = readNoteRows(own, ids);
    });
    return notesOfRows(db, std::move(runs), parts);
}

// The rows of a first screen: the latest days holding at least `entries` entries, in the
// table's order, and the day key below which the rest lie. None when the diary is short.
struct FirstScreen {
    std::vector<NoteData> rows;
    qint64 restBelow = 0;
};
std::optional<FirstScreen> firstScreenOf(SQLite::Database& db, int entries) {
    const ScanPageCache scanning(db);
    std::vector<std::pair<qint64, qint64>> keys; // day key, id
    {
        RowQuery query(db, "SELECT datetimekey, id FROM notes");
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
            first.rows.push_back(NoteData::read(source));
    }
    return first;
}

// Runs `work` on the store at `path`; SQLite's "malformed" and "not a database" become a
// DamagedStoreError that names the file.
template <typename Work> auto readingStoreAt(const QString& path, Work&& work) {
    try {
        return work();
    } catch (const SQLite::Exception& e) {
        const int code = e.getErrorCode() & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            throw DamagedStoreError(path, e.what());
        throw;
    }
}

QString usualDatabasePath() {
    return platform::AppPaths::databases() + u'/' + QString::fromLatin1(SQLiteDatabaseProvider::databaseFileName);
}

// The file the host names, or the usual one.
QCoro::Task<QString> databasePathToOpen() {
    const QString path = co_await NativeInteraction::instance().getDatabasePath();
    co_return path.isEmpty() ? usualDatabasePath() : path;
}

std::shared_ptr<SQLiteDatabaseProvider>& startedAppStore() {
    static std::shared_ptr<SQLiteDatabaseProvider> store;
    return store;
}

} // namespace

DamagedStoreError::DamagedStoreError(QString path, const std::string& cause)
    : Exception("The diary file " + path.toStdString() + " is damaged and cannot be read (" + cause + ")")
    , m_path(std::move(path)) {}

SQLiteDatabaseProvider::SQLiteDatabaseProvider() = default;
SQLiteDatabaseProvider::~SQLiteDatabaseProvider() = default;

struct SQLiteDatabaseProvider::Opened {
    QString path;
    std::unique_ptr<SQLite::Database> database;
    // None when the read failed: the model's read reads again and reports the failure itself.
    std::optional<EarlyRead> read;
};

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
            if (std::optional<FirstScreen> first = firstScreenOf(db, firstScreenEntries)) {
                std::vector<std::vector<NoteData>> runs;
                runs.push_back(std::move(first->rows));
                QList<Note> notes = notesOfRows(db, std::move(runs), 1, true);
                NoteMemoryStorage byDay = NoteMemoryStorage::ofList(notes);
                // Over a connection of its own: the model's may be in use by then.
                auto rest = std::make_shared<PendingNotes>([path = opened->path, below = first->restBelow] {
                    if (beforeReadingRest)
                        beforeReadingRest();
                    return readingStoreAt(path, [&] {
                        SQLite::Database own(path.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
                        return readNotesBelow(own, below);
                    });
                });
                opened->read.emplace(EarlyRead{std::move(notes), std::move(byDay), std::move(rest)});
            } else {
                QList<Note> notes = readNotesSideBySide(db, opened->path);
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

SQLite::Database& SQLiteDatabaseProvider::database() {
    if (!m_database)
        throw NotOpenError();
    if (const auto pending = std::exchange(m_pendingRead, nullptr))
        pending->wait();
    m_earlyRead.reset();
    return *m_database;
}

QCoro::Task<void> SQLiteDatabaseProvider::initializeDatabase() {
    if (m_database || m_initializing)
        throw platform::Exception("the entry store is already open");
    m_initializing = true;
    try {
        if (m_opening) {
            // Taken out: after a failure a second call opens afresh.
            QCoro::Task<std::shared_ptr<Opened>> opening = std::move(*m_opening);
            m_opening.reset();
            const std::shared_ptr<Opened> opened = co_await opening;
            m_database = std::move(opened->database);
            m_earlyRead = std::move(opened->read);
            if (m_earlyRead)
                m_pendingRead = m_earlyRead->rest;
            m_path = opened->path;
        } else {
            const QString path = co_await databasePathToOpen();
            m_database = readingStoreAt(path, [&] { return openDatabase(path); });
            m_path = path;
        }
    } catch (...) {
        m_initializing = false;
        throw;
    }
}

QCoro::Task<QList<Note>> SQLiteDatabaseProvider::getNotes() {
    if (m_earlyRead) {
        QList<Note> notes = std::move(m_earlyRead->notes);
        const std::shared_ptr<PendingNotes> rest = std::move(m_earlyRead->rest);
        m_earlyRead.reset();
        if (rest)
            notes.append(rest->take()); // every one of them on an earlier day
        co_return notes;
    }
    co_return readingStoreAt(m_path, [this] { return readNotes(database()); });
}

QCoro::Task<NoteMemoryStorage> SQLiteDatabaseProvider::getNotesByDay() {
    NoteMemoryStorage byDay = co_await getFirstNotesByDay();
    if (const std::shared_ptr<PendingNotes> rest = takePendingNotes())
        byDay.appendEarlier(NoteMemoryStorage::ofList(rest->take()));
    co_return byDay;
}

QCoro::Task<NoteMemoryStorage> SQLiteDatabaseProvider::getFirstNotesByDay() {
    m_pendingForModel.reset();
    if (m_earlyRead) {
        NoteMemoryStorage byDay = std::move(m_earlyRead->byDay);
        m_pendingForModel = std::move(m_earlyRead->rest);
        m_earlyRead.reset();
        co_return byDay;
    }
    co_return NoteMemoryStorage::ofList(readingStoreAt(m_path, [this] { return readNotes(database()); }));
}

QCoro::Task<qint64> SQLiteDatabaseProvider::insertNote(Note note) {
    SQLite::Database& db = database();
    const ordered_json row = note.toDatabaseMap();
    std::string columns;
    std::string marks;
    for (const auto& [key, value] : row.items()) {
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += key;
        marks += "?";
    }
    SQLite::Statement statement(db, "INSERT INTO notes (" + columns + ") VALUES (" + marks + ")");
    int index = 1;
    for (const auto& item : row.items())
        bindJson(statement, index++, item.value());
    statement.exec();
    co_return db.getLastInsertRowid();
}

QCoro::Task<void> SQLiteDatabaseProvider::insertNotes(QList<Note> notes) {
    insertInPartitions(database(), "notes", noteColumns, notes.size(), notesPerStatement,
                       [&](RowInsert& insert, int index, qsizetype i) { bindNoteRow(insert, index, notes.at(i)); });
    co_return;
}

QCoro::Task<void> SQLiteDatabaseProvider::updateNote(Note note, std::optional<Note> stored) {
    SQLite::Database& db = database();
    // The columns of the row map (`toDatabaseMap`) compared field by field: a long entry's
    // content is compared as it is and converted only when it is written.
    struct Column {
        const char* name;
        std::optional<int64_t> integer; // else the text
        std::string text;
    };
    std::vector<Column> changed;
    const Note* const before = stored ? &*stored : nullptr;
    // A key the row map leaves out (-1) is not written, and one the stored map left out differs.
    const auto integer = [&](const char* name, qint64 (Note::*field)() const, bool optional) {
        const qint64 value = (note.*field)();
        if (optional && value == -1)
            return;
        if (before && (before->*field)() == value)
            return;
        changed.push_back({name, value, {}});
    };
    const auto text = [&](const char* name, const QString& (Note::*field)() const) {
        if (before && (before->*field)() == (note.*field)())
            return;
        changed.push_back({name, std::nullopt, (note.*field)().toStdString()});
    };
    integer("id", &Note::id, true);
    integer("datetimekey", &Note::dateTimeKey, false);
    if (!before || before->mood() != note.mood())
        changed.push_back({"mood", note.mood(), {}});
    text("title", &Note::title);
    if (!before || before->contentUtf8() != note.contentUtf8())
        changed.push_back({"content", std::nullopt, note.contentUtf8().toStdString()});
    text("images", &Note::images);
    integer("creationdatetimekey", &Note::creationDateTimeKey, true);
    integer("lastupdateddatetimekey", &Note::lastUpdatedDateTimeKey, true);
    text("style", &Note::style);
    text("background", &Note::background);
    text("listType", &Note::listType);
    if (!before || before->shouldShowPin() != note.shouldShowPin())
        changed.push_back({"shouldShowPin", note.shouldShowPin() ? 1 : 0, {}});
    if (!before || before->shouldUpdateStickerPosition() != note.shouldUpdateStickerPosition())
        changed.push_back({"shouldUpdateStickerPosition", note.shouldUpdateStickerPosition() ? 1 : 0, {}});
    if (changed.empty())
        co_return;
    std::string assignments;
    for (const Column& column : changed) {
        if (!assignments.empty())
            assignments += ", ";
        assignments += column.name;
        assignments += " = ?";
    }
    SQLite::Statement statement(db, "UPDATE OR REPLACE notes SET " + assignments + " WHERE id = ?");
    int index = 1;
    for (const Column& column : changed) {
        if (column.integer)
            statement.bind(index++, *column.integer);
        else
            statement.bindNoCopy(index++, column.text); // lives until the statement has run
    }
    statement.bind(index, static_cast<int64_t>(note.id()));
    statement.exec();
    co_return;
}

QCoro::Task<void> SQLiteDatabaseProvider::deleteNote(Note note) {
    SQLite::Database& db = database();
    ChangeScope change(db);
    SQLite::Statement deleteRow(db, "DELETE FROM notes WHERE id = ?");
    deleteRow.bind(1, static_cast<int64_t>(note.id()));
    deleteRow.exec();
    SQLite::Statement deleteStickers(db, "DELETE FROM stickers WHERE stickerNoteId = ?");
    deleteStickers.bind(1, static_cast<int64_t>(note.id()));
    deleteStickers.exec();
    change.commit();
    co_return;
}

QCoro::Task<void> SQLiteDatabaseProvider::insertStickers(std::vector<StickerData> stickers) {
    insertStickerRows(database(), stickers);
    co_return;
}

QCoro::Task<void> SQLiteDatabaseProvider::updateStickersFromNote(Note note) {
    SQLite::Database& db = database();
    const auto& stickers = *note.stickers();
    std::string marks;
    for (std::size_t i = 0; i < stickers.size(); ++i)
        marks += i ? ", ?" : "?";
    ChangeScope change(db);
    SQLite::Statement clear(db,
                            "DELETE FROM stickers WHERE stickerNoteId = ? OR stickerId IN (" + marks + ")");
    clear.bind(1, static_cast<int64_t>(note.id()));
    int index = 2;
    for (const auto& sticker : stickers)
        clear.bind(index++, static_cast<int64_t>(sticker.stickerId));
    clear.exec();
    insertStickerRows(db, stickers);
    change.commit();
    co_return;
}

QCoro::Task<void> SQLiteDatabaseProvider::clearDatabase() {
    SQLite::Database& db = database();
    ChangeScope change(db);
    db.exec("DELETE FROM notes");
    db.exec("DELETE FROM stickers");
    change.commit();
    co_return;
}

QCoro::Task<void> SQLiteDatabaseProvider::runInTransaction(std::function<QCoro::Task<void>()> work) {
    ChangeScope change(database());
    co_await work();
    change.commit();
}

} // namespace diary
