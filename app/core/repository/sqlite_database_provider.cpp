#include "sqlite_database_provider.h"

#include "sqlite_early_read.h"
#include "sqlite_schema.h"

#include <nlohmann/json.hpp>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <async/completer.h>
#include <async/errors.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace diary {
namespace {

using namespace sqlite_store;
using nlohmann::ordered_json;

class NotOpenError : public platform::Exception {
public:
    NotOpenError()
        : Exception("the entry store is not open") {}
};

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

// Whether the entry `id` has a row.
bool hasRow(SQLite::Database& db, qint64 id) {
    SQLite::Statement query(db, "SELECT 1 FROM notes WHERE id = ?");
    query.bind(1, static_cast<int64_t>(id));
    return query.executeStep();
}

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

// The positions of `count` items in ascending order of their keys. Rows written in the order
// of their primary key fill each page of the table before starting the next; in any other
// order (a backup lists entries newest first) pages split and stay about half full.
template <typename KeyOf>
std::vector<qsizetype> ascendingOrder(qsizetype count, KeyOf&& keyOf) {
    std::vector<qsizetype> order(std::size_t(count), 0);
    for (qsizetype i = 0; i < count; ++i)
        order[std::size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return keyOf(a) < keyOf(b); });
    return order;
}

void insertNoteRows(SQLite::Database& db, const QList<Note>& notes) {
    const std::vector<qsizetype> order =
        ascendingOrder(notes.size(), [&](qsizetype i) { return notes.at(i).id(); });
    insertInPartitions(db, "notes", noteColumns, notes.size(), SQLiteDatabaseProvider::notesPerStatement,
                       [&](RowInsert& insert, int index, qsizetype i) {
                           bindNoteRow(insert, index, notes.at(order[std::size_t(i)]));
                       });
}

void deleteAllRows(SQLite::Database& db) {
    db.exec("DELETE FROM notes");
    db.exec("DELETE FROM stickers");
}

void insertStickerRows(SQLite::Database& db, const std::vector<StickerData>& stickers) {
    const std::vector<qsizetype> order = ascendingOrder(
        qsizetype(stickers.size()), [&](qsizetype i) { return stickers[std::size_t(i)].stickerId; });
    insertInPartitions(db, "stickers", stickerColumns, qsizetype(stickers.size()),
                       SQLiteDatabaseProvider::stickersPerStatement, [&](RowInsert& insert, int index, qsizetype i) {
                           const StickerData& sticker = stickers[std::size_t(order[std::size_t(i)])];
                           insert.integer(index, sticker.stickerId);
                           insert.integer(index + 1, sticker.stickerNoteId);
                           insert.text(index + 2, nameOf(sticker.stickerType));
                           insert.text(index + 3, StickerData::positionText(sticker.position));
                           insert.real(index + 4, sticker.rotation);
                       });
}

// Rewrites the file when more than a twentieth of it is free pages: a replace by fewer rows,
// or of a file an earlier replace left sparse. The diary is written by then, so a failure here
// (a full disk) only leaves the larger file.
void compactIfSparse(SQLite::Database& db) {
    const int pages = db.execAndGet("PRAGMA page_count").getInt();
    const int free = db.execAndGet("PRAGMA freelist_count").getInt();
    if (free * 20 > pages)
        db.tryExec("VACUUM");
}

} // namespace

SQLiteDatabaseProvider::SQLiteDatabaseProvider() = default;
SQLiteDatabaseProvider::~SQLiteDatabaseProvider() {
    if (m_pendingWrite)
        m_pendingWrite->wait(); // it writes through the connection
}

SQLite::Database& SQLiteDatabaseProvider::database() {
    if (!m_database)
        throw NotOpenError();
    if (const auto write = std::exchange(m_pendingWrite, nullptr))
        write->wait();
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
            m_unread = opened->unread;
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
            notes.append(rest->take().notes); // every one of them on an earlier day
        co_return notes;
    }
    co_return readingStoreAt(m_path, [this] { return readNotes(database(), *m_unread); });
}

QCoro::Task<NoteMemoryStorage> SQLiteDatabaseProvider::getNotesByDay() {
    NoteMemoryStorage byDay = co_await getFirstNotesByDay();
    if (const std::shared_ptr<PendingNotes> rest = takePendingNotes())
        byDay.appendEarlier(rest->take().byDay);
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
    co_return NoteMemoryStorage::ofList(readingStoreAt(m_path, [this] { return readNotes(database(), *m_unread); }));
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
    insertNoteRows(database(), notes);
    co_return;
}

MissingEntryError::MissingEntryError(qint64 id)
    : Exception("the entry (" + std::to_string(id) + ") is no longer in the diary") {}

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
    if (changed.empty()) {
        // Nothing to write, but a save of an entry that is not stored is no success.
        if (!hasRow(db, note.id()))
            throw MissingEntryError(note.id());
        co_return;
    }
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
    if (statement.exec() == 0)
        throw MissingEntryError(note.id());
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
    // Sticker rows of an entry that is not stored would never be read.
    if (!hasRow(db, note.id()))
        throw MissingEntryError(note.id());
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
    deleteAllRows(db);
    change.commit();
    m_unread = std::make_shared<UnreadRows>();
    co_return;
}

QCoro::Task<void> SQLiteDatabaseProvider::clearReadRows() {
    SQLite::Database& db = database();
    std::string notes;
    std::string stickers;
    for (const UnreadRow& row : m_unread->rows()) {
        std::string& list = row.sticker ? stickers : notes;
        list += (list.empty() ? "" : ",") + std::to_string(row.id);
    }
    ChangeScope change(db);
    db.exec("DELETE FROM notes WHERE id NOT IN (" + notes + ")");
    db.exec("DELETE FROM stickers WHERE stickerId NOT IN (" + stickers + ") AND stickerNoteId NOT IN (" + notes + ")");
    change.commit();
    co_return;
}

std::pair<QHash<qint64, qint64>, qint64> SQLiteDatabaseProvider::storedStickerIds() {
    std::pair<QHash<qint64, qint64>, qint64> out{{}, 0};
    SQLite::Statement rows(database(), "SELECT stickerId, stickerNoteId FROM stickers");
    while (rows.executeStep()) {
        const qint64 id = rows.getColumn(0).getInt64();
        out.first.insert(id, rows.getColumn(1).getInt64());
        out.second = std::max(out.second, id);
    }
    return out;
}

QCoro::Task<void> SQLiteDatabaseProvider::replaceAll(QList<Note> notes, std::vector<StickerData> stickers) {
    SQLite::Database& db = database();
    auto write = std::make_shared<PendingWork<platform::Done>>(
        [&db, notes = std::move(notes), stickers = std::move(stickers)] {
            ChangeScope change(db);
            deleteAllRows(db);
            insertNoteRows(db, notes);
            insertStickerRows(db, stickers);
            change.commit();
            if (sqlite3_get_autocommit(db.getHandle()))
                compactIfSparse(db); // not inside a caller's transaction
            return platform::Done{};
        });
    m_unread = std::make_shared<UnreadRows>(); // the rows left out are replaced too
    m_pendingWrite = write;
    platform::Completer<platform::Done> ended;
    QObject context;
    write->onReady(&context, [ended]() mutable { ended.complete(platform::Done{}); });
    write->start();
    co_await ended;
    if (m_pendingWrite == write)
        m_pendingWrite.reset();
    write->take(); // throws what the write threw; its transaction is rolled back by then
}

QCoro::Task<void> SQLiteDatabaseProvider::runInTransaction(std::function<QCoro::Task<void>()> work) {
    ChangeScope change(database());
    co_await work();
    change.commit();
}
} // namespace diary
