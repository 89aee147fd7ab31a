#pragma once
#include "sqlite_database_provider.h"
#include "unread_rows.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace SQLite {
class Database;
}

namespace diary {

// What a worker opened and read.
struct SQLiteDatabaseProvider::Opened {
    QString path;
    std::unique_ptr<SQLite::Database> database;
    // None when the read failed: the model's read reads again and reports the failure itself.
    std::optional<EarlyRead> read;
    // The rows the read skipped (the rest's read adds its own).
    std::shared_ptr<UnreadRows> unread = std::make_shared<UnreadRows>();
};

namespace sqlite_store {

// Every entry with its stickers, latest day key first; the faulty rows are left out and noted
// in `unread`.
QList<Note> readNotes(SQLite::Database& db, UnreadRows& unread);

} // namespace sqlite_store

} // namespace diary
