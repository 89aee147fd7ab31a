#pragma once
#include "sqlite_database_provider.h"

#include <QCoroTask>
#include <QString>
#include <SQLiteCpp/Exception.h>
#include <array>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace SQLite {
class Database;
}

// The entry store's file: where it lies, its tables and their upgrades from older versions.
namespace diary::sqlite_store {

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

// "a, b, c".
template <std::size_t N> std::string joined(const std::array<const char*, N>& columns) {
    std::string out;
    for (std::size_t i = 0; i < N; ++i) {
        if (i)
            out += ", ";
        out += columns[i];
    }
    return out;
}

// Opens `path` at the current schema version, creating or upgrading its tables in one
// transaction; on failure the file is closed again and keeps its old tables and version.
std::unique_ptr<SQLite::Database> openDatabase(const QString& path);
// The store at `path` when it exists at the current schema version, opened without creating
// or changing anything; else none. Throws when it cannot be opened.
std::unique_ptr<SQLite::Database> openCurrentDatabase(const QString& path);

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

QString usualDatabasePath();
// The file the host names, or the usual one.
QCoro::Task<QString> databasePathToOpen();

} // namespace diary::sqlite_store
