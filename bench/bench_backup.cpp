// Backup and restore of a long diary with photos through the backup engine and the folder
// container, each next to its floor in the same run: `cp -r` of the backup's files into an
// empty folder followed by one `sync -f` of it. The diary: 10,000 entries of about 380
// characters (a sticker on every fifth) and 200 photos of 200 KB (random bytes: the engine
// only copies them; the host answers that they are no pictures, so no thumbnail is made).
// Every measured run starts with the disk's dirty pages written out, so no run pays for the
// one before. The table at the end gives each path's median over its floor's.
// Run it with --benchmark_enable_random_interleaving=true on a shared machine.
#include "backup/diary_backup_dependencies.h"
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
#include <nlohmann/json.hpp>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <spawn.h>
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
        ImageHelper::initialize();

        auto prefs = std::make_shared<PreferencesServiceImpl>(
            std::make_shared<platform::KeyValueStore>(root + QStringLiteral("/prefs.json")));
        notes = std::make_unique<NotesModel>(prefs);
        runTask(notes->initialize(std::make_shared<SQLiteDatabaseProvider>()));
        runTask(notes->loadDataFromDatabase());
        runTask(notes->replaceWith(makeDiary()), runTimeoutMs);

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

    void restore(const backup::BackupInfo& info) {
        runTask(model->restoreData(info), runTimeoutMs);
        if (model->processState() != backup::BackupProcessState::success)
            throw std::runtime_error("the restore failed");
        // Done when the photos are in: the download runs on after the entries are applied.
        if (!platform::testing::waitUntil(
                [] {
                    return !platform::KeyValueStore::shared()->getBool("backupImagesNotLoaded").value_or(false);
                },
                runTimeoutMs))
            throw std::runtime_error("the photos did not come");
        if (notes->notesExpanded().size() != entryCount)
            throw std::runtime_error("the restore lost entries");
    }
};

Bench& bench() {
    static Bench instance;
    return instance;
}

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
        QElapsedTimer timer;
        timer.start();
        b.restore(info);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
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

void runs(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Backup)->Apply(runs);
BENCHMARK(BM_Restore)->Apply(runs);
BENCHMARK(BM_CopyThenSyncFloor)->Apply(runs);

// Prints the usual lines, then each path's median over the floor's median.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_times[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const double floor = median("BM_CopyThenSyncFloor");
        std::printf("\n%-8s %10s %10s %7s\n", "path", "median ms", "floor ms", "ratio");
        for (const auto& [label, name] : {std::pair{"backup", "BM_Backup"}, std::pair{"restore", "BM_Restore"}}) {
            const double time = median(name);
            if (time > 0 && floor > 0)
                std::printf("%-8s %10.1f %10.1f %7.2f\n", label, time, floor, time / floor);
        }
        std::fflush(stdout);
    }

private:
    double median(const std::string& name) const {
        const auto it = m_times.find(name);
        if (it == m_times.end() || it->second.empty())
            return 0;
        std::vector<double> times = it->second;
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    }
    std::map<std::string, std::vector<double>> m_times;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
