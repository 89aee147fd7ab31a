#pragma once
// The app's own SQLite connection, reached by a test to make its store refuse a write.
#include "repository/sqlite_database_provider.h"

#include <QFileInfo>
#include <mutex>
#include <set>
#include <sqlite3.h>

namespace app_connection {

namespace detail {
inline std::mutex connectionsMutex;
inline std::set<sqlite3*> openConnections;

inline int forgetClosed(unsigned type, void*, void* connection, void*)
{
    if (type == SQLITE_TRACE_CLOSE) {
        std::lock_guard lock(connectionsMutex);
        openConnections.erase(static_cast<sqlite3*>(connection));
    }
    return 0;
}

inline int noteOpened(sqlite3* connection, const char**, const sqlite3_api_routines*)
{
    std::lock_guard lock(connectionsMutex);
    openConnections.insert(connection);
    sqlite3_trace_v2(connection, SQLITE_TRACE_CLOSE, forgetClosed, nullptr);
    return SQLITE_OK;
}
} // namespace detail

// Before the app opens its store: every connection of the process is noted while it is open.
inline void watch()
{
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(detail::noteOpened));
}

// The app's connection to its store: the one writable connection open while no test store is.
inline sqlite3* get()
{
    std::lock_guard lock(detail::connectionsMutex);
    for (sqlite3* connection : detail::openConnections)
        if (!sqlite3_db_readonly(connection, "main") &&
            QFileInfo(QString::fromUtf8(sqlite3_db_filename(connection, "main"))).fileName() ==
                QLatin1String(diary::SQLiteDatabaseProvider::databaseFileName))
            return connection;
    return nullptr;
}

} // namespace app_connection
