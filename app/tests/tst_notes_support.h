// Shared by the entry tests: a private folder per case, the host that names the
// database file, entry builders, and database files of older schema versions.
#pragma once
#include "host_channels/native_interaction.h"
#include "repository/note.h"
#include "repository/sqlite_database_provider.h"

#include <nlohmann/json.hpp>
#include <QDir>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <channels/messenger.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>

#include <memory>

namespace notes_test {

using namespace diary;
using platform::testing::runTask;

// Local date and time → entry key.
inline qint64 key(int year, int month, int day, int hour = 12, int minute = 0) {
    // QDateTime built from a date and a time is in local time, so the number depends on the
    // machine's zone, while the difference between two nearby keys does not: 12:00 and 12:01 on
    // one day are 60 apart.
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// The default position and rotation are exact in binary, so they can be compared with == after a
// round trip as doubles.
inline StickerData sticker(qint64 id, qint64 noteId, StickerType type = StickerType::corgi,
                           QPointF position = {0.0, 0.25}, double rotation = 0.5) {
    return StickerData{id, noteId, type, position, rotation};
}

// Builds a one-insert delta ending in a newline: content("old") gives [{"insert":"old\n"}], with
// the newline escaped in the JSON text.
inline QString content(const QString& text) {
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    delta.push_back({{"insert", (text + u'\n').toStdString()}});
    return QString::fromStdString(delta.dump());
}

// A stored-looking entry: creation and last update at its day key unless given.
inline Note note(qint64 id, qint64 dateTimeKey, const QString& title = QStringLiteral("t"),
                 std::vector<StickerData> stickers = {}, qint64 creation = -2, qint64 lastUpdated = -2) {
    // -2 means "not given", which leaves -1 free to be passed as a real value. The last update
    // falls back to the creation key, not to the day key: day 1000 with creation 500 gives a last
    // update of 500.
    const qint64 created = creation == -2 ? dateTimeKey : creation;
    return Note(NoteFields{.id = id,
                           .dateTimeKey = dateTimeKey,
                           .creationDateTimeKey = created,
                           .mood = 3,
                           .title = title,
                           .content = content(title + QStringLiteral(" body")),
                           .lastUpdatedDateTimeKey = lastUpdated == -2 ? created : lastUpdated,
                           .stickers = stickers.empty() ? nullptr : makeStickerList(std::move(stickers))});
}

// A private folder under the test's data root (never the shared /tmp) and a host that
// names a database file in it.
class StoreFixture {
public:
    // Installs the host as the process-wide default messenger, so two fixtures must not overlap:
    // the later one takes over, and whichever ends first clears the default for both.
    StoreFixture()
        : m_dir(platform::AppPaths::root() + QStringLiteral("/case-XXXXXX")) {
        platform::Messenger::setAppDefault(m_host.appMessenger());
        m_host.serve(QString::fromLatin1(NativeInteraction::channelName));
        setDatabasePath(databasePath());
    }
    // Runs before the members are destroyed, so the default never points at a dead host.
    ~StoreFixture() { platform::Messenger::setAppDefault(nullptr); }

    QString databasePath() const { return m_dir.filePath(QStringLiteral("diary.db")); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    platform::testing::FakeHost& host() { return m_host; }

    // The constructor already names databasePath(); a case that wants another file calls this
    // before openProvider().
    void setDatabasePath(const QString& path) {
        m_host.script(QString::fromLatin1(NativeInteraction::channelName), QStringLiteral("getDatabasePath"),
                      platform::testing::FakeHost::Answer::with(path));
    }

    // Returns after initialization has finished and lets its exception through. Calling it again
    // builds a separate provider, which is how a case can reopen the same file.
    std::shared_ptr<SQLiteDatabaseProvider> openProvider() {
        auto provider = std::make_shared<SQLiteDatabaseProvider>();
        runTask(provider->initializeDatabase());
        return provider;
    }

private:
    QTemporaryDir m_dir;
    platform::testing::FakeHost m_host;
};

// The "notes" table as the older schema versions left it, and its rows.
inline void createOldFile(const QString& path, int version) {
    // The path must not already hold these tables: the CREATE statements have no IF NOT EXISTS and
    // would throw.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // The steps below add up: version 3 gets these columns plus those of steps 2 and 3. Added NOT
    // NULL columns carry a default, because the insert below doesn't name them.
    std::string columns = "id INTEGER PRIMARY KEY, datetimekey INTEGER NOT NULL, mood INTEGER NOT NULL, "
                          "title TEXT NOT NULL, content TEXT NOT NULL, images TEXT NOT NULL";
    if (version >= 2)
        columns +=
            ", creationdatetimekey INTEGER NOT NULL DEFAULT -1, lastupdateddatetimekey INTEGER NOT NULL "
            "DEFAULT -1";
    if (version >= 3)
        columns += ", style TEXT NOT NULL DEFAULT '', background TEXT NOT NULL DEFAULT ''";
    if (version >= 4)
        columns += ", listType TEXT NOT NULL DEFAULT ''";
    if (version >= 5)
        columns += ", shouldShowPin INTEGER NOT NULL DEFAULT 0, shouldUpdateStickerPosition INTEGER NOT NULL "
                   "DEFAULT 1, futureColumn TEXT";
    db.exec("CREATE TABLE notes (" + columns + ")");
    if (version >= 3)
        db.exec("CREATE TABLE stickers (stickerId INTEGER PRIMARY KEY, stickerNoteId INTEGER NOT NULL, "
                "stickerType TEXT NOT NULL, stickerPosition TEXT NOT NULL, stickerRotation REAL NOT NULL)");
    const std::string body = content(QStringLiteral("old")).toStdString();
    // Two rows, ids 1 and 2 with day keys 1000 and 2000. Naming just the version 1 columns lets
    // one insert fit all versions.
    for (int id = 1; id <= 2; ++id) {
        SQLite::Statement insert(db, "INSERT INTO notes (id, datetimekey, mood, title, content, images) "
                                     "VALUES (?, ?, 2, 'old', ?, 'a.jpg')");
        insert.bind(1, id);
        insert.bind(2, static_cast<int64_t>(1000 * id));
        insert.bind(3, body);
        insert.exec();
    }
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

// Column 1 of table_info is the name, and rows come in table order. An unknown table gives an
// empty list; a missing file throws, since read-only opening doesn't create it.
inline QStringList columnsOf(const QString& path, const char* table) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, std::string("PRAGMA table_info(") + table + ")");
    QStringList names;
    while (query.executeStep())
        names << QString::fromStdString(query.getColumn(1).getString());
    return names;
}

inline int userVersion(const QString& path) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA user_version").getInt();
}

} // namespace notes_test
