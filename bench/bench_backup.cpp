// Backup and restore of a long diary with photos through the backup engine and the folder
// container, each next to its floor in the same run: `cp -r` of the backup's files into an
// empty folder followed by one `sync -f` of it. The diary: 10,000 entries of about 380
// characters (a sticker on every fifth) and 200 photos of 200 KB (random bytes: the engine
// only copies them; the host answers that they are no pictures, so no thumbnail is made).
// Every measured run starts with the disk's dirty pages written out, so no run pays for the
// one before. The restore's write to the store is also measured on its own, with the entries in
// the order the backup file lists them (newest first), next to a plain SQLite delete-all and
// insert of the same rows; after each, the store file's pages are counted against a fresh file
// holding the same rows (free pages included). The table at the end gives each path's median
// over its floor's, and where the restore's time goes: until its entries are decoded (the read,
// the decode and the photos' listing), their write to the store, and the photos that come in
// after the store is written.
// Run it with --benchmark_enable_random_interleaving=true on a shared machine.
#include "backup/diary_backup_dependencies.h"
#include "bench_ratio.h"
#include "bench_text.h"
#include "host_channels/native_image_plugin.h"
#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "service/analytics_service.h"
#include "service/preferences_service.h"
#include "util/image_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <backup/logic/backup_model.h>
#include <benchmark/benchmark.h>
#include <channels/messenger.h>
#include <cloud/folder_container.h>
#include <locator/service_locator.h>
#include <nlohmann/json.hpp>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <spawn.h>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/wait.h>
#include <vector>

extern char** environ;

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;

namespace {

constexpr int entryCount = 10'000;
constexpr int photoCount = 200;
constexpr int photoBytes = 200 * 1024;
constexpr int entryCharacters = 380;
constexpr int runTimeoutMs = 120'000;

// A shell command, started without copying the bench's memory; its exit status.
int shell(const std::string& command) {
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const QString& path) {
    return "'" + QFile::encodeName(path).toStdString() + "'";
}

void syncDisk(const QString& folder) {
    if (shell("sync -f " + quoted(folder)) != 0)
        throw std::runtime_error("sync failed");
}

class AlwaysOnline : public backup::InternetConnection {
public:
    QCoro::Task<bool> isConnected() override { co_return true; }
};

// The app's engine dependencies over the bench's diary and a folder container.
class BenchDependencies : public DiaryBackupDependencies {
public:
    BenchDependencies(NotesModel& notes, QString container)
        : DiaryBackupDependencies(notes, NotificationsPlugin::instance(), AnalyticsService::instance())
        , m_container(std::make_shared<platform::cloud::FolderContainer>(std::move(container), true)) {}
    backup::InternetConnection& internetConnection() override { return m_online; }
    std::shared_ptr<platform::cloud::CloudContainer> cloudContainer() override { return m_container; }

private:
    AlwaysOnline m_online;
    std::shared_ptr<platform::cloud::CloudContainer> m_container;
};

struct Bench {
    FakeHost host;
    QString container;
    std::unique_ptr<NotesModel> notes;
    std::unique_ptr<backup::BackupModel> model;
    QList<Note> diary;
    QList<Note> backupOrder; // the diary as a backup lists it

    Bench() {
        const QString root = QString::fromUtf8(BENCH_DATA_DIR);
        QDir(root).removeRecursively();
        platform::AppPaths::setRoot(root);
        QDir().mkpath(platform::AppPaths::databases());
        container = root + QStringLiteral("/container");
        platform::Messenger::setAppDefault(host.appMessenger());
        host.script(QString::fromLatin1(NativeInteraction::channelName), QStringLiteral("getDatabasePath"),
                    FakeHost::Answer::with(platform::AppPaths::databases() + QStringLiteral("/diary.db")));
        host.serve(QString::fromLatin1(NativeImagePlugin::channelName));
        host.script(QString::fromLatin1(NativeImagePlugin::channelName), QStringLiteral("getImageProperties"),
                    FakeHost::Answer::with(QCborValue(nullptr)));
        // What the app's composition root registers: each restored photo asks it for a thumbnail.
        platform::ServiceLocator::instance().registerSingleton(std::make_shared<NativeImagePlugin>(),
                                                               "NativeImagePlugin");
        ImageHelper::initialize();

        auto prefs = std::make_shared<PreferencesServiceImpl>(
            std::make_shared<platform::KeyValueStore>(root + QStringLiteral("/prefs.json")));
        notes = std::make_unique<NotesModel>(prefs);
        runTask(notes->initialize(std::make_shared<SQLiteDatabaseProvider>()));
        runTask(notes->loadDataFromDatabase());
        diary = makeDiary();
        runTask(notes->replaceWith(diary), runTimeoutMs);
        backupOrder = notes->notesExpanded();

        backup::BackupDependencies::setDependencies(std::make_shared<BenchDependencies>(*notes, container));
        model = std::make_unique<backup::BackupModel>();
        runTask(model->init());
        backUp(); // the restore has a backup to read even when it runs first
    }

    static QList<Note> makeDiary() {
        std::mt19937 random(11);
        std::uniform_int_distribution<int> byte(0, 255);
        for (int i = 0; i < photoCount; ++i) {
            QByteArray bytes(photoBytes, Qt::Uninitialized);
            for (char& c : bytes)
                c = char(byte(random));
            QFile file(ImageHelper::getImagePath(QStringLiteral("photo_%1.jpg").arg(i)));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                throw std::runtime_error("cannot write a photo");
        }
        QList<Note> diary;
        const qint64 start = 1'600'000'000;
        for (int i = 1; i <= entryCount; ++i) {
            nlohmann::ordered_json delta = nlohmann::ordered_json::array();
            delta.push_back({{"insert", benchtext::sentence(random, entryCharacters / 2).toStdString()}});
            delta.push_back(
                {{"insert", benchtext::sentence(random, entryCharacters / 2).toStdString()}, {"attributes", {{"bold", true}}}});
            delta.push_back({{"insert", "\n"}});
            std::vector<StickerData> stickers;
            if (i % 5 == 0)
                stickers.push_back({qint64(i) * 10, i, StickerType::corgi, {0.25, 0.5}, 0.1});
            const qint64 at = start + qint64(i) * 9000;
            const int photo = i * photoCount / entryCount;
            const bool withPhoto = i % (entryCount / photoCount) == 0;
            diary << Note(NoteFields{
                .id = i,
                .dateTimeKey = at,
                .creationDateTimeKey = at,
                .mood = 1 + i % 5,
                .title = benchtext::sentence(random, 24).trimmed(),
                .content = QString::fromStdString(delta.dump()),
                .images = withPhoto ? QStringLiteral("photo_%1.jpg").arg(photo - 1) : QString(),
                .lastUpdatedDateTimeKey = at + 60,
                .stickers = stickers.empty() ? nullptr : makeStickerList(std::move(stickers))});
        }
        return diary;
    }

    QString backupFolder() const { return container + QStringLiteral("/backup_diary"); }

    void backUp() {
        runTask(model->backupData(), runTimeoutMs);
        if (model->processState() != backup::BackupProcessState::success)
            throw std::runtime_error("the backup failed");
    }

    // An empty diary without photos, and the newest backup to restore.
    backup::BackupInfo emptyDiary() {
        runTask(notes->replaceWith({}), runTimeoutMs);
        ImageHelper::deleteImageData();
        runTask(model->updateBackupInfoList());
        if (model->cachedBackupInfoList().empty())
            throw std::runtime_error("no backup to restore");
        return model->cachedBackupInfoList().front();
    }

    // Milliseconds from the restore's start: until the store write begins (the diary goes
    // empty), until the entries are applied, until the photos are in.
    struct RestoreMarks {
        double decoded = 0, applied = 0, done = 0;
    };

    RestoreMarks restore(const backup::BackupInfo& info) {
        QElapsedTimer timer;
        timer.start();
        const auto ms = [&timer] { return double(timer.nsecsElapsed()) / 1e6; };
        RestoreMarks marks;
        const QMetaObject::Connection applying = QObject::connect(notes.get(), &NotesModel::changed, [&] {
            if (marks.decoded == 0)
                marks.decoded = ms();
        });
        runTask(model->restoreData(info), runTimeoutMs);
        marks.applied = ms();
        QObject::disconnect(applying);
        if (model->processState() != backup::BackupProcessState::success)
            throw std::runtime_error("the restore failed");
        // Done when the photos are in: the download runs on after the entries are applied.
        if (!platform::testing::waitUntil(
                [] {
                    return !platform::KeyValueStore::shared()->getBool("backupImagesNotLoaded").value_or(false);
                },
                runTimeoutMs))
            throw std::runtime_error("the photos did not come");
        marks.done = ms();
        if (notes->notesExpanded().size() != entryCount)
            throw std::runtime_error("the restore lost entries");
        if (QDir(ImageHelper::getOrCreateImagesDirectoryPath()).entryList(QDir::Files).size() != photoCount)
            throw std::runtime_error("the restore lost photos");
        return marks;
    }
};

Bench& bench() {
    static Bench instance;
    return instance;
}

double storePagesOverFresh();

void BM_Backup(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        QDir(b.backupFolder()).removeRecursively();
        syncDisk(b.container);
        QElapsedTimer timer;
        timer.start();
        b.backUp();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

void BM_Restore(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        const backup::BackupInfo info = b.emptyDiary();
        syncDisk(b.container);
        const Bench::RestoreMarks marks = b.restore(info);
        state.SetIterationTime(marks.done / 1e3);
        state.counters["1 read, decode"] = marks.decoded;
        state.counters["2 store write"] = marks.applied - marks.decoded;
        state.counters["3 photos after"] = marks.done - marks.applied;
        state.counters["pages / fresh"] = storePagesOverFresh();
    }
}

// `cp -r` of the backup's files (the entries file and the photos) and one `sync -f`.
void BM_CopyThenSyncFloor(benchmark::State& state) {
    Bench& b = bench();
    const QString copy = QString::fromUtf8(BENCH_DATA_DIR) + QStringLiteral("/plain-copy");
    for (auto _ : state) {
        QDir(copy).removeRecursively();
        syncDisk(b.container);
        QElapsedTimer timer;
        timer.start();
        if (shell("cp -r " + quoted(b.backupFolder()) + " " + quoted(copy) + " && sync -f " + quoted(copy)) != 0)
            throw std::runtime_error("the copy failed");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

// The restore's write to the store: the diary becomes the backup's entries (the same rows as
// the stored ones), in the store and in the day index the views read.
void BM_StoreWrite(benchmark::State& state) {
    Bench& b = bench();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        runTask(b.notes->replaceWith(b.backupOrder), runTimeoutMs);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        state.counters["pages / fresh"] = storePagesOverFresh();
    }
}

// Its floor: the same rows, at hand as plain values, written to the same file with SQLite's C
// interface: delete all, then one prepared insert per row, in one transaction.
struct PlainRows {
    struct Entry {
        std::int64_t id, dateTimeKey, mood, creationKey, lastUpdatedKey, pin, updatePosition;
        std::string title, content, images, style, background, listType;
    };
    struct Sticker {
        std::int64_t id, noteId;
        std::string type, position;
        double rotation;
    };
    std::vector<Entry> entries;
    std::vector<Sticker> stickers;

    explicit PlainRows(const QList<Note>& notes) {
        for (const Note& n : notes) {
            entries.push_back({n.id(), n.dateTimeKey(), n.mood(), n.creationDateTimeKey(), n.lastUpdatedDateTimeKey(),
                               n.shouldShowPin(), n.shouldUpdateStickerPosition(), n.title().toStdString(),
                               n.contentUtf8().toStdString(), n.images().toStdString(), n.style().toStdString(),
                               n.background().toStdString(), n.listType().toStdString()});
            for (const StickerData& s : *n.stickers()) {
                const QVariantList values = s.parameterList();
                stickers.push_back({s.stickerId, s.stickerNoteId, values[2].toString().toStdString(),
                                    values[3].toString().toStdString(), s.rotation});
            }
        }
    }
};

void check(sqlite3* db, int status, int expected = SQLITE_OK) {
    if (status != expected)
        throw std::runtime_error(sqlite3_errmsg(db));
}

QString storePath() {
    return platform::AppPaths::databases() + QStringLiteral("/diary.db");
}

sqlite3* openPlain(const QString& path) {
    sqlite3* db = nullptr;
    check(db, sqlite3_open(QFile::encodeName(path).constData(), &db));
    return db;
}

int pageCount(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    check(db, sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &statement, nullptr));
    check(db, sqlite3_step(statement), SQLITE_ROW);
    const int pages = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return pages;
}

// The plain write: delete all, then one prepared insert per row, in one transaction.
class PlainWrite {
public:
    explicit PlainWrite(sqlite3* db)
        : m_db(db) {
        check(db, sqlite3_prepare_v2(db,
                                     "INSERT INTO notes (id, datetimekey, mood, title, content, images, "
                                     "creationdatetimekey, lastupdateddatetimekey, style, background, listType, "
                                     "shouldShowPin, shouldUpdateStickerPosition) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)",
                                     -1, &m_entry, nullptr));
        check(db, sqlite3_prepare_v2(db,
                                     "INSERT INTO stickers (stickerId, stickerNoteId, stickerType, stickerPosition, "
                                     "stickerRotation) VALUES (?,?,?,?,?)",
                                     -1, &m_sticker, nullptr));
    }
    ~PlainWrite() {
        sqlite3_finalize(m_entry);
        sqlite3_finalize(m_sticker);
    }
    PlainWrite(const PlainWrite&) = delete;
    PlainWrite& operator=(const PlainWrite&) = delete;

    void replace(const PlainRows& rows) {
        check(m_db, sqlite3_exec(m_db, "BEGIN; DELETE FROM notes; DELETE FROM stickers;", nullptr, nullptr, nullptr));
        for (const PlainRows::Entry& e : rows.entries) {
            sqlite3_bind_int64(m_entry, 1, e.id);
            sqlite3_bind_int64(m_entry, 2, e.dateTimeKey);
            sqlite3_bind_int64(m_entry, 3, e.mood);
            text(m_entry, 4, e.title);
            text(m_entry, 5, e.content);
            text(m_entry, 6, e.images);
            sqlite3_bind_int64(m_entry, 7, e.creationKey);
            sqlite3_bind_int64(m_entry, 8, e.lastUpdatedKey);
            text(m_entry, 9, e.style);
            text(m_entry, 10, e.background);
            text(m_entry, 11, e.listType);
            sqlite3_bind_int64(m_entry, 12, e.pin);
            sqlite3_bind_int64(m_entry, 13, e.updatePosition);
            check(m_db, sqlite3_step(m_entry), SQLITE_DONE);
            sqlite3_reset(m_entry);
        }
        for (const PlainRows::Sticker& s : rows.stickers) {
            sqlite3_bind_int64(m_sticker, 1, s.id);
            sqlite3_bind_int64(m_sticker, 2, s.noteId);
            text(m_sticker, 3, s.type);
            text(m_sticker, 4, s.position);
            sqlite3_bind_double(m_sticker, 5, s.rotation);
            check(m_db, sqlite3_step(m_sticker), SQLITE_DONE);
            sqlite3_reset(m_sticker);
        }
        check(m_db, sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr));
    }

private:
    static void text(sqlite3_stmt* statement, int index, const std::string& value) {
        sqlite3_bind_text(statement, index, value.data(), int(value.size()), SQLITE_STATIC);
    }

    sqlite3* m_db;
    sqlite3_stmt* m_entry = nullptr;
    sqlite3_stmt* m_sticker = nullptr;
};

// The pages of a fresh file holding the diary's rows, written in the order of their ids with
// the store's own tables.
int freshPages() {
    static const int pages = [] {
        const QString path = platform::AppPaths::databases() + QStringLiteral("/fresh.db");
        QFile::remove(path);
        sqlite3* store = openPlain(storePath());
        sqlite3* fresh = openPlain(path);
        sqlite3_stmt* tables = nullptr;
        check(store, sqlite3_prepare_v2(store, "SELECT sql FROM sqlite_master WHERE type = 'table'", -1, &tables,
                                        nullptr));
        while (sqlite3_step(tables) == SQLITE_ROW)
            check(fresh, sqlite3_exec(fresh, reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)), nullptr,
                                      nullptr, nullptr));
        sqlite3_finalize(tables);
        sqlite3_close(store);
        PlainWrite(fresh).replace(PlainRows(bench().diary));
        const int count = pageCount(fresh);
        sqlite3_close(fresh);
        return count;
    }();
    return pages;
}

// The store file's pages (free ones included) over a fresh file's with the same rows.
double storePagesOverFresh() {
    sqlite3* db = openPlain(storePath());
    const int pages = pageCount(db);
    sqlite3_close(db);
    return double(pages) / freshPages();
}

void BM_StoreWriteFloor(benchmark::State& state) {
    Bench& b = bench();
    const PlainRows rows(b.diary);
    sqlite3* db = openPlain(storePath());
    {
        PlainWrite write(db);
        for (auto _ : state) {
            QElapsedTimer timer;
            timer.start();
            write.replace(rows);
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        }
    }
    sqlite3_close(db);
}

void runs(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Backup)->Apply(runs);
BENCHMARK(BM_Restore)->Apply(runs);
BENCHMARK(BM_CopyThenSyncFloor)->Apply(runs);
BENCHMARK(BM_StoreWrite)->Apply(runs);
BENCHMARK(BM_StoreWriteFloor)->Apply(runs);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench();
    benchratio::Reporter reporter({{"backup", "BM_Backup", "BM_CopyThenSyncFloor"},
                                   {"restore", "BM_Restore", "BM_CopyThenSyncFloor", 2.0},
                                   {"restore's store write", "BM_StoreWrite", "BM_StoreWriteFloor", 1.3}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
