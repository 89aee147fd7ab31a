#pragma once
// A full disk for the diary's store: every open connection to a database file is kept from
// growing it (SQLite's max_page_count), so that a write needing a new page fails with
// SQLITE_FULL as on a full filesystem. `install` before the app opens its store.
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

inline int watch(sqlite3* db, const char**, const sqlite3_api_routines*) {
    open().insert(db);
    sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, onClose, nullptr);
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
    return file && (path.isEmpty() || QFileInfo(QString::fromUtf8(file)) == QFileInfo(path));
}

// Bytes that no longer fit once the disk is full: more than the free pages inside the file.
inline qint64 bytesBeyondFreePages(const QString& path = {}) {
    qint64 most = 16384;
    for (sqlite3* db : open())
        if (isOn(db, path))
            most = std::max(most, (pragma(db, "PRAGMA freelist_count") + 2) * pragma(db, "PRAGMA page_size"));
    return most;
}

// The files of the connections to `path` (every file when empty) cannot grow, or can again.
inline void setFull(bool full, const QString& path = {}) {
    for (sqlite3* db : open()) {
        if (!isOn(db, path))
            continue;
        const qint64 pages = full ? pragma(db, "PRAGMA page_count") : 1073741823;
        pragma(db, "PRAGMA max_page_count = " + QByteArray::number(pages));
    }
}

} // namespace full_disk
