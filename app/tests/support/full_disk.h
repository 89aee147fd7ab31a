#pragma once
// A full disk for the diary's store: every open connection to the database file is kept from
// growing it (SQLite's max_page_count) and the free pages inside it are taken, so that a write
// needing a page fails with SQLITE_FULL as on a full filesystem. `install` before the app opens
// its store.
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <sqlite3.h>

namespace full_disk {

inline QSet<sqlite3*>& open() {
    static QSet<sqlite3*> connections;
    return connections;
}

inline int onClose(unsigned, void*, void* db, void*) {
    open().remove(static_cast<sqlite3*>(db));
    return 0;
}

inline qint64 pragma(sqlite3* db, const QByteArray& sql);

// Set before a start on a full disk: every connection opened from then on cannot grow its file.
inline bool& fullAtOpen() {
    static bool full = false;
    return full;
}

inline int watch(sqlite3* db, const char**, const sqlite3_api_routines*) {
    open().insert(db);
    sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, onClose, nullptr);
    if (fullAtOpen())
        pragma(db, "PRAGMA max_page_count = " + QByteArray::number(pragma(db, "PRAGMA page_count")));
    return SQLITE_OK;
}

inline void install() {
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(watch));
}

inline qint64 pragma(sqlite3* db, const QByteArray& sql) {
    sqlite3_stmt* statement = nullptr;
    qint64 value = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

inline bool isOn(sqlite3* db, const QString& path) {
    const char* file = sqlite3_db_filename(db, "main");
    return file && QFileInfo(QString::fromUtf8(file)) == QFileInfo(path);
}

// Run through a connection of its own on the file at `path`.
inline void exec(const QString& path, const QByteArray& sql, bool takeFreePages = false) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
        // A page's worth at a time until no free page is left inside the file.
        for (int i = 0; takeFreePages && pragma(db, "PRAGMA freelist_count") > 0 && i < 100000; ++i)
            sqlite3_exec(db, "INSERT INTO full_disk_filler VALUES (zeroblob(1000))", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// More than fits once the disk is full: two pages, the free pages inside the file being taken.
inline constexpr int bytesBeyondRoom = 2 * 4096 + 1;

// The file at `path` cannot grow, its free pages taken by a filler table (so a write needing a
// page fails at once); or it can again, the filler gone.
inline void setFull(const QString& path, bool full) {
    if (full) {
        exec(path, "CREATE TABLE IF NOT EXISTS full_disk_filler(b BLOB)", true);
    } else {
        exec(path, "DROP TABLE IF EXISTS full_disk_filler");
    }
    for (sqlite3* db : open()) {
        if (!isOn(db, path))
            continue;
        const qint64 pages = full ? pragma(db, "PRAGMA page_count") : 1073741823;
        pragma(db, "PRAGMA max_page_count = " + QByteArray::number(pages));
    }
}

} // namespace full_disk
