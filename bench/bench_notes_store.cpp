// Start-up cost of a large diary: open the store, read every entry with its stickers and
// build the day index; and one search over all entries.
#include "plugin/native_interaction.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "service/preferences_service.h"

#include <nlohmann/json.hpp>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <channels/messenger.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

#include <random>

using namespace diary;
using platform::testing::runTask;

namespace {

constexpr int entryCount = 10'000;
constexpr int stickersPerEntry = 2;

const char* const words[] = {"morning", "coffee", "walk",   "river",  "friends", "quiet", "rain",  "garden",
                             "letter",  "music",  "train",  "bread",  "sunset",  "book",  "laugh", "window",
                             "market",  "tired",  "autumn", "letter", "harbour", "cloud", "tea",   "street"};

QString paragraph(std::mt19937& random, int length) {
    QString text;
    std::uniform_int_distribution<int> pick(0, int(std::size(words)) - 1);
    while (text.size() < length)
        text += QString::fromLatin1(words[pick(random)]) + u' ';
    return text;
}

// About 500 bytes of content per entry, in three operations with attributes.
QList<Note> makeDiary() {
    std::mt19937 random(7);
    QList<Note> notes;
    const qint64 start = 1'600'000'000;
    for (int i = 1; i <= entryCount; ++i) {
        nlohmann::ordered_json delta = nlohmann::ordered_json::array();
        delta.push_back({{"insert", paragraph(random, 200).toStdString()}});
        delta.push_back({{"insert", paragraph(random, 180).toStdString()}, {"attributes", {{"bold", true}}}});
        delta.push_back({{"insert", "\n"}, {"attributes", {{"align", "left"}}}});
        std::vector<StickerData> stickers;
        for (int s = 0; s < stickersPerEntry; ++s)
            stickers.push_back({qint64(i) * 10 + s, i, StickerType::corgi, {0.25, 0.5}, 0.1});
        const qint64 at = start + qint64(i) * 9000;
        notes << Note(NoteFields{
            .id = i,
            .dateTimeKey = at,
            .creationDateTimeKey = at,
            .mood = 1 + i % 5,
            .title = paragraph(random, 20).trimmed(),
            .content = QString::fromStdString(delta.dump()),
            .images = QStringLiteral("photo_%1.jpg").arg(i),
            .style = QStringLiteral(
                R"({"alignmentType":"start","fontSizeType":"h2","fontStyleType":"base","textColorType":"textPrimary"})"),
            .stickers = makeStickerList(std::move(stickers)),
            .shouldUpdateStickerPosition = false});
    }
    return notes;
}

struct Bench {
    platform::testing::FakeHost host;
    std::shared_ptr<PreferencesServiceImpl> prefs;
    QString path;

    Bench() {
        platform::AppPaths::setRoot(QString::fromUtf8(BENCH_DATA_DIR));
        path = platform::AppPaths::databases() + QStringLiteral("/bench-10k.db");
        platform::Messenger::setAppDefault(host.appMessenger());
        host.script(QString::fromLatin1(NativeInteraction::channelName), QStringLiteral("getDatabasePath"),
                    platform::testing::FakeHost::Answer::with(path));
        prefs = std::make_shared<PreferencesServiceImpl>(std::make_shared<platform::KeyValueStore>(
            platform::AppPaths::root() + QStringLiteral("/prefs.json")));
        if (!QFile::exists(path))
            fill();
    }

    void fill() {
        auto model = load();
        runTask(model->replaceWith(makeDiary()));
    }

    std::unique_ptr<NotesModel> load() {
        auto model = std::make_unique<NotesModel>(prefs);
        runTask(model->initialize(std::make_shared<SQLiteDatabaseProvider>()));
        runTask(model->loadDataFromDatabase());
        return model;
    }
};

Bench& bench() {
    static Bench instance;
    return instance;
}

void BM_OpenLoadAndIndex(benchmark::State& state) {
    qsizetype days = 0;
    for (auto _ : state) {
        auto model = bench().load();
        days = model->storage().trackedDatesList().size();
        benchmark::DoNotOptimize(days);
    }
    state.counters["days"] = double(days);
}

void BM_Search(benchmark::State& state) {
    auto model = bench().load();
    qsizetype found = 0;
    for (auto _ : state) {
        found = model->search(QStringLiteral("HarBour")).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

BENCHMARK(BM_OpenLoadAndIndex)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench(); // builds the store once, outside the measurements
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
