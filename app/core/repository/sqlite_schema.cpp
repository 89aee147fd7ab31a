#include "sqlite_schema.h"

#include "config/app_config.h"
#include "host_channels/native_interaction.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>
#include <QFile>
#include <QFileInfo>
#include <paths/app_paths.h>

#include <vector>

namespace diary::sqlite_store {
namespace {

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

// A new store is made beside its place and moved there whole: a file at the store's place was
// always written by the app, so an empty one there is a damaged one.
void createDatabase(const QString& path) {
    const QString made = path + QStringLiteral(".new");
    for (const QString& stale : {made, made + QStringLiteral("-journal")})
        QFile::remove(stale);
    {
        SQLite::Database db(made.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        SQLite::Transaction transaction(db, SQLite::TransactionBehavior::EXCLUSIVE);
        onCreateDatabase(db);
        db.exec("PRAGMA user_version = " + std::to_string(AppConfig::dataVersion));
        transaction.commit();
    }
    if (!QFile::rename(made, path)) {
        QFile::remove(made);
        throw platform::Exception("the diary file " + path.toStdString() + " could not be made");
    }
}

quint32 bigEndian(const QByteArray& bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Why the file at the store's place is not a store the app made, judged by its header and
// size alone; empty when it looks whole. The app makes a store beside its place and moves it
// there whole, so anything else there was cut, garbled or put there by someone else: SQLite
// would take a short or empty file for a new database and write one over it.
std::string faultOfStoreFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {}; // SQLite names what keeps it from opening the file
    const qint64 size = file.size();
    if (size == 0)
        return "the file is empty";
    constexpr qsizetype headerSize = 100;
    const QByteArray header = file.read(headerSize);
    if (!header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return "the file is not a diary file";
    if (header.size() < headerSize)
        return "the file is cut short (" + std::to_string(size) + " bytes)";
    const quint32 pageSize = bigEndian(header, 16, 2) == 1 ? 65536 : bigEndian(header, 16, 2);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return "the file is not a diary file";
    // A journal left by a write that did not end holds what SQLite puts back on opening.
    for (const char* companion : {"-journal", "-wal"})
        if (QFileInfo(path + QLatin1String(companion)).size() > 0)
            return {};
    const qint64 pages = bigEndian(header, 28, 4);
    const bool pagesKnown = pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4);
    if (size % pageSize != 0 || (pagesKnown && pages * pageSize > size))
        return "the file is cut short (" + std::to_string(size) + " bytes)";
    return {};
}

} // namespace

std::unique_ptr<SQLite::Database> openDatabase(const QString& path) {
    const QFileInfo file(path);
    if (file.exists())
        if (const std::string fault = faultOfStoreFile(path); !fault.empty())
            throw DamagedStoreError(path, fault);
    if (!file.exists())
        createDatabase(path);
    // The connection is used by one thread at a time (a worker may open it and hand it to the
    // model's), so SQLite need not lock it on every call; a bulk read makes millions of calls.
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
    constexpr int version = AppConfig::dataVersion;
    // A store at the current version is read as it is: a start must not need to write (the
    // disk may be full).
    if (db->execAndGet("PRAGMA user_version").getInt() == version)
        return db;
    SQLite::Transaction transaction(*db, SQLite::TransactionBehavior::EXCLUSIVE);
    const int current = db->execAndGet("PRAGMA user_version").getInt();
    if (current == version)
        return db; // the transaction ends unchanged
    // Every store the app made has its version: a file without one came from elsewhere.
    if (current == 0)
        throw DamagedStoreError(path, "the file is not a diary file");
    if (current < version)
        onUpgradeDatabase(*db, current, version);
    db->exec("PRAGMA user_version = " + std::to_string(version));
    transaction.commit();
    return db;
}

std::unique_ptr<SQLite::Database> openCurrentDatabase(const QString& path) {
    auto db = std::make_unique<SQLite::Database>(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
    if (db->execAndGet("PRAGMA user_version").getInt() != AppConfig::dataVersion)
        return nullptr;
    return db;
}

QString usualDatabasePath() {
    return platform::AppPaths::databases() + u'/' + QString::fromLatin1(SQLiteDatabaseProvider::databaseFileName);
}

QCoro::Task<QString> databasePathToOpen() {
    const QString path = co_await NativeInteraction::instance().getDatabasePath();
    co_return path.isEmpty() ? usualDatabasePath() : path;
}

} // namespace diary::sqlite_store

namespace diary {

DamagedStoreError::DamagedStoreError(QString path, const std::string& cause)
    : Exception("The diary file " + path.toStdString() + " is damaged and cannot be read (" + cause + ")")
    , m_path(std::move(path)) {}

} // namespace diary
