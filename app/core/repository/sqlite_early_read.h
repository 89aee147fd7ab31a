#pragma once
#include "sqlite_database_provider.h"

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
};

namespace sqlite_store {

// Every entry with its stickers, latest day key first.
QList<Note> readNotes(SQLite::Database& db);

} // namespace sqlite_store

} // namespace diary
