#pragma once
// A child process that stops at the n-th row inserted into a table, tells its parent and waits
// to be killed; the parent's side waits for that word and kills it.
#include "repository/notes_model.h"
#include "service/preferences_service.h"
#include "tst_notes_support.h"

#include <QProcess>
#include <QScopeGuard>
#include <sqlite3.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace killed_child {

inline constexpr const char* stopLine = "STOPPED";

namespace detail {
inline const char* stopTable = nullptr;
inline int stopOperation = SQLITE_INSERT;
inline int stopAtRow = 0;
inline int insertedRows = 0;

inline void onRowChange(void*, int operation, const char*, const char* table, sqlite3_int64) {
    if (operation != stopOperation || !stopTable || std::strcmp(table, stopTable) != 0)
        return;
    if (++insertedRows < stopAtRow)
        return;
    std::printf("%s\n", stopLine);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

// A DELETE of a whole table skips the update hook unless the authorizer asks for each row.
inline int rowByRow(void*, int action, const char*, const char*, const char*, const char*) {
    return action == SQLITE_DELETE ? SQLITE_IGNORE : SQLITE_OK;
}

inline int watchRows(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_update_hook(db, onRowChange, nullptr);
    if (stopOperation == SQLITE_DELETE)
        sqlite3_set_authorizer(db, rowByRow, nullptr);
    return SQLITE_OK;
}
} // namespace detail

// In the child, before any database opens: stop at row `row` inserted into `table` ("" never
// stops), or updated or deleted with "update:" or "delete:" before the table's name. `table`
// must outlive the child's work.
inline void stopAtRow(const QByteArray& table, int row) {
    if (table.isEmpty())
        return;
    const char* name = table.constData();
    for (const auto& [prefix, operation] :
         {std::pair{"update:", SQLITE_UPDATE}, std::pair{"delete:", SQLITE_DELETE}}) {
        if (table.startsWith(prefix)) {
            name += std::strlen(prefix);
            detail::stopOperation = operation;
        }
    }
    detail::stopTable = name;
    detail::stopAtRow = row;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(detail::watchRows));
}

// In the child: the diary at `path` opened and read as the app opens it, with its own
// preferences file beside it.
struct OpenedDiary {
    explicit OpenedDiary(const QString& path)
        : prefs(std::make_shared<diary::PreferencesServiceImpl>(
              std::make_shared<platform::KeyValueStore>(path + QStringLiteral(".prefs.json")))),
          notes(prefs) {
        platform::Messenger::setAppDefault(host.appMessenger());
        host.script(QString::fromLatin1(diary::NativeInteraction::channelName), QStringLiteral("getDatabasePath"),
                    platform::testing::FakeHost::Answer::with(path));
        platform::testing::runTask(notes.initialize(std::make_shared<diary::SQLiteDatabaseProvider>()));
        platform::testing::runTask(notes.loadDataFromDatabase());
    }

    platform::testing::FakeHost host;
    std::shared_ptr<diary::PreferencesServiceImpl> prefs;
    diary::NotesModel notes;
};

// In the parent: true once the child said it stopped and has been killed. What the child wrote
// before goes to `said`.
inline bool killWhenStopped(QProcess& child, int timeoutMs = 30000, QByteArray* said = nullptr) {
    QByteArray output;
    const auto keep = qScopeGuard([&] {
        if (said)
            *said = output + child.readAllStandardOutput();
    });
    const bool stopped = platform::testing::waitUntil(
        [&] {
            child.waitForReadyRead(50);
            output += child.readAllStandardOutput();
            return output.contains(stopLine) || child.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!stopped || child.state() != QProcess::Running)
        return false;
    child.kill();
    return child.waitForFinished(5000) && child.exitStatus() == QProcess::CrashExit;
}

// `count` entries titled `title` from id `firstId`, each with `stickers` stickers.
inline QList<diary::Note> makeDiary(int count, const QString& title, qint64 firstId, int stickers) {
    QList<diary::Note> notes;
    for (int i = 0; i < count; ++i) {
        const qint64 id = firstId + i;
        std::vector<diary::StickerData> placed;
        for (int s = 0; s < stickers; ++s)
            placed.push_back(notes_test::sticker(id * 10 + s, id));
        notes << notes_test::note(id, 1'700'000'000'000 + i * 3'600'000, title, placed);
    }
    return notes;
}

} // namespace killed_child
