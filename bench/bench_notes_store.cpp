// Start-up cost of a large diary: open the store, read every entry with its stickers and
// build the day index; and one search over all entries. Each is measured next to its floor,
// a plain program doing the least the same job needs: reading the same rows with SQLite's C
// interface, and a plain substring search over the same lower-cased texts that hands back the
// entries it finds (and one that only finds them). The table at the
// end gives each measurement over its floor, the first search of a session over the later ones,
// and the load growth from 10,000 to 50,000.
// Run it with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true on a
// shared machine: the table takes each measurement's median.
#include "bench_ratio.h"
#include "bench_text.h"
#include "host_channels/native_interaction.h"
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
#include <sqlite3.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace diary;
using platform::testing::runTask;

namespace {

constexpr int stickersPerEntry = 2;
const QString searchQuery = QStringLiteral("HarBour"); // in most entries
const QString missingQuery = QStringLiteral("Lighthouse"); // in none: every text read to its end

// About 500 bytes of content per entry, in three operations with attributes.
QList<Note> makeDiary(int entryCount) {
    std::mt19937 random(7);
    QList<Note> notes;
    const qint64 start = 1'600'000'000;
    for (int i = 1; i <= entryCount; ++i) {
        nlohmann::ordered_json delta = nlohmann::ordered_json::array();
        delta.push_back({{"insert", benchtext::sentence(random, 200).toStdString()}});
        delta.push_back({{"insert", benchtext::sentence(random, 180).toStdString()}, {"attributes", {{"bold", true}}}});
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
            .title = benchtext::sentence(random, 20).trimmed(),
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

    Bench() {
        platform::AppPaths::setRoot(QString::fromUtf8(BENCH_DATA_DIR));
        QDir().mkpath(platform::AppPaths::databases());
        platform::Messenger::setAppDefault(host.appMessenger());
        prefs = std::make_shared<PreferencesServiceImpl>(std::make_shared<platform::KeyValueStore>(
            platform::AppPaths::root() + QStringLiteral("/prefs.json")));
    }

    static QString path(int entryCount) {
        return platform::AppPaths::databases() + QStringLiteral("/bench-%1.db").arg(entryCount);
    }

    // Builds the store of that size once; later runs reuse the file.
    void prepare(int entryCount) {
        if (QFile::exists(path(entryCount)))
            return;
        auto model = load(entryCount);
        runTask(model->replaceWith(makeDiary(entryCount)));
    }

    // `staged`: as the app starts, the latest days first and the rest on workers once the first
    // frame is shown (`afterFirstFrame`).
    std::unique_ptr<NotesModel> load(int entryCount, bool staged = false) {
        host.script(QString::fromLatin1(NativeInteraction::channelName), QStringLiteral("getDatabasePath"),
                    platform::testing::FakeHost::Answer::with(path(entryCount)));
        auto model = std::make_unique<NotesModel>(prefs);
        auto provider = std::make_shared<SQLiteDatabaseProvider>();
        if (staged)
            provider->startOpening();
        runTask(model->initialize(provider));
        runTask(model->loadDataFromDatabase());
        return model;
    }
};

Bench& bench() {
    static Bench instance;
    return instance;
}

// ---- The floor: the same rows read with SQLite's C interface into plain structs.

struct PlainSticker {
    std::int64_t id, noteId;
    std::string type, position;
    double rotation;
};

struct PlainRow {
    std::int64_t id, dateTimeKey, mood, creationKey, lastUpdatedKey, pin, updatePosition;
    std::string title, content, images, style, background, listType;
    std::vector<PlainSticker> stickers;
};

std::string textAt(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text ? text : "", std::size_t(sqlite3_column_bytes(statement, column)));
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return statement;
}

std::vector<PlainRow> plainRead(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open the benchmark store");
    std::vector<PlainRow> rows;
    std::unordered_map<std::int64_t, std::size_t> rowById;
    sqlite3_stmt* notes = prepare(db, "SELECT id, datetimekey, mood, title, content, images, creationdatetimekey, "
                                      "lastupdateddatetimekey, style, background, listType, shouldShowPin, "
                                      "shouldUpdateStickerPosition FROM notes ORDER BY datetimekey DESC");
    while (sqlite3_step(notes) == SQLITE_ROW) {
        rows.push_back({sqlite3_column_int64(notes, 0),
                        sqlite3_column_int64(notes, 1),
                        sqlite3_column_int64(notes, 2),
                        sqlite3_column_int64(notes, 6),
                        sqlite3_column_int64(notes, 7),
                        sqlite3_column_int64(notes, 11),
                        sqlite3_column_int64(notes, 12),
                        textAt(notes, 3),
                        textAt(notes, 4),
                        textAt(notes, 5),
                        textAt(notes, 8),
                        textAt(notes, 9),
                        textAt(notes, 10),
                        {}});
        rowById.emplace(rows.back().id, rows.size() - 1);
    }
    sqlite3_finalize(notes);
    sqlite3_stmt* stickers = prepare(
        db, "SELECT stickerId, stickerNoteId, stickerType, stickerPosition, stickerRotation FROM stickers");
    while (sqlite3_step(stickers) == SQLITE_ROW) {
        const auto owner = rowById.find(sqlite3_column_int64(stickers, 1));
        if (owner == rowById.end())
            continue;
        rows[owner->second].stickers.push_back({sqlite3_column_int64(stickers, 0), sqlite3_column_int64(stickers, 1),
                                                textAt(stickers, 2), textAt(stickers, 3),
                                                sqlite3_column_double(stickers, 4)});
    }
    sqlite3_finalize(stickers);
    sqlite3_close(db);
    return rows;
}

// The texts the search reads, lower-cased beforehand: each entry's title and plain text, and
// the entries themselves, in the order a search visits them.
struct PlainTexts {
    std::vector<std::string> titles, texts;
    std::vector<Note> notes;
};

PlainTexts plainTexts(const NotesModel& model) {
    PlainTexts out;
    QList<Note> notes = model.notesExpanded();
    std::sort(notes.begin(), notes.end());
    for (const Note& note : std::as_const(notes)) {
        out.titles.push_back(note.title().toLower().toStdString());
        out.texts.push_back(note.text().toLower().toStdString());
        out.notes.push_back(note);
    }
    return out;
}

bool plainMatch(const PlainTexts& texts, std::size_t i, std::string_view needle) {
    return std::string_view(texts.titles[i]).find(needle) != std::string_view::npos ||
           std::string_view(texts.texts[i]).find(needle) != std::string_view::npos;
}

// What a search must do: find the entries and hand them back in a list, as a view gets them.
QList<Note> plainSearch(const PlainTexts& texts, std::string_view needle) {
    QList<Note> found;
    for (std::size_t i = 0; i < texts.titles.size(); ++i)
        if (plainMatch(texts, i, needle))
            found.append(texts.notes[i]);
    return found;
}

// Finding them alone: their places in the lists.
std::vector<std::size_t> plainFind(const PlainTexts& texts, std::string_view needle) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < texts.titles.size(); ++i)
        if (plainMatch(texts, i, needle))
            found.push_back(i);
    return found;
}

// ---- The measurements.

// What the app does once its first frame is shown, and, when `settle`, the wait until that work
// is done (the user's first key comes later than the first frame).
void afterFirstFrame(NotesModel& model, bool settle) {
    model.startReadingRest();
    if (settle)
        runTask(model.whenSearchReady());
}

int sizeOf(const benchmark::State& state) {
    const int entryCount = int(state.range(0));
    bench().prepare(entryCount);
    return entryCount;
}

void BM_LoadAndIndex(benchmark::State& state) {
    const int entryCount = sizeOf(state);
    qsizetype days = 0;
    for (auto _ : state) {
        auto model = bench().load(entryCount);
        days = model->storage().trackedDatesList().size();
        benchmark::DoNotOptimize(days);
    }
    state.counters["days"] = double(days);
}

void BM_LoadFloor(benchmark::State& state) {
    const QString path = Bench::path(sizeOf(state));
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto read = plainRead(path);
        rows = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["rows"] = double(rows);
}

void searchWith(benchmark::State& state, const QString& query) {
    auto model = bench().load(sizeOf(state));
    afterFirstFrame(*model, true);
    qsizetype found = model->search(query).size(); // the first search is measured on its own
    for (auto _ : state) {
        found = model->search(query).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

// One search of a session on a diary just read, after `before` searches. With `settle` it
// comes once the work the start leaves for after the first frame is done, else at once.
void searchInFreshSession(benchmark::State& state, bool settle, int before, bool staged = false) {
    const int entryCount = sizeOf(state);
    qsizetype found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = bench().load(entryCount, staged);
        afterFirstFrame(*model, settle);
        for (int i = 0; i < before; ++i)
            benchmark::DoNotOptimize(model->search(searchQuery).size());
        state.ResumeTiming();
        found = model->search(searchQuery).size();
        benchmark::DoNotOptimize(found);
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
    state.counters["found"] = double(found);
}

// The first search of a session; the argument 1 lets the start's work finish first, 0 not.
void BM_SearchFirst(benchmark::State& state) {
    searchInFreshSession(state, state.range(1) == 1, 0);
}

// The same as the app starts: the latest days read first, the rest once the first frame is
// shown. Typed at once (0), a search waits for the rest.
void BM_SearchFirstStaged(benchmark::State& state) {
    searchInFreshSession(state, state.range(1) == 1, 0, true);
}

// The user's next search in the same session: the first one's fair floor. BM_Search repeats
// one search hundreds of times, which keeps every entry in the processor's caches.
void BM_SearchSecond(benchmark::State& state) {
    searchInFreshSession(state, true, 1);
}

template <typename Search> void searchFloorWith(benchmark::State& state, const QString& query, Search&& search) {
    const PlainTexts texts = plainTexts(*bench().load(sizeOf(state)));
    const std::string needle = query.toLower().toStdString();
    std::size_t found = 0;
    for (auto _ : state) {
        found = std::size_t(search(texts, needle).size());
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = double(found);
}

// What any search that hands back entries pays on top of finding them: a list of the
// found entries, made and let go (one reference count up and down per entry).
void handoverWith(benchmark::State& state, const QString& query) {
    const QList<Note> matched = bench().load(sizeOf(state))->search(query);
    for (auto _ : state) {
        QList<Note> list;
        for (const Note& note : matched)
            list.append(note);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["found"] = double(matched.size());
}

void BM_Search(benchmark::State& state) {
    searchWith(state, searchQuery);
}
void BM_SearchHandover(benchmark::State& state) {
    handoverWith(state, searchQuery);
}
void BM_SearchFloor(benchmark::State& state) {
    searchFloorWith(state, searchQuery, plainSearch);
}
void BM_SearchFindFloor(benchmark::State& state) {
    searchFloorWith(state, searchQuery, plainFind);
}
void BM_SearchMiss(benchmark::State& state) {
    searchWith(state, missingQuery);
}
void BM_SearchMissFloor(benchmark::State& state) {
    searchFloorWith(state, missingQuery, plainSearch);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1'000)->Arg(10'000)->Arg(50'000)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LoadAndIndex)->Apply(sizes)->MinTime(1.0);
BENCHMARK(BM_LoadFloor)->Apply(sizes)->MinTime(1.0);
BENCHMARK(BM_Search)->Apply(sizes)->MinTime(0.5);
BENCHMARK(BM_SearchFirst)
    ->ArgsProduct({{1'000, 10'000, 50'000}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchFirstStaged)
    ->ArgsProduct({{10'000, 50'000}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSecond)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_SearchFloor)->Apply(sizes)->MinTime(0.5);
BENCHMARK(BM_SearchFindFloor)->Apply(sizes)->MinTime(0.5);
BENCHMARK(BM_SearchHandover)->Apply(sizes)->MinTime(0.5);
BENCHMARK(BM_SearchMiss)->Apply(sizes)->MinTime(0.5);
BENCHMARK(BM_SearchMissFloor)->Apply(sizes)->MinTime(0.5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench();
    std::vector<benchratio::Row> rows;
    for (const std::string size : {"1000", "10000", "50000"}) {
        rows.push_back({"load+index " + size, "BM_LoadAndIndex/" + size, "BM_LoadFloor/" + size});
        rows.push_back({"search " + size, "BM_Search/" + size, "BM_SearchFloor/" + size, 1.5});
        rows.push_back({"search / finding alone " + size, "BM_Search/" + size, "BM_SearchFindFloor/" + size});
        rows.push_back({"search handover " + size, "BM_SearchHandover/" + size, "BM_SearchFindFloor/" + size});
        rows.push_back({"search (miss) " + size, "BM_SearchMiss/" + size, "BM_SearchMissFloor/" + size, 1.5});
    }
    // The first search of a session against the next one in that session, when the user's
    // first key comes after the start's work is done; then against a search repeated in a loop
    // (warm caches), and a first key that comes at once with the first frame, against the next
    // search and the repeated one.
    for (const std::string size : {"1000", "10000", "50000"}) {
        rows.push_back({"first search " + size, "BM_SearchFirst/" + size + "/1", "BM_SearchSecond/" + size, 1.5});
        rows.push_back({"first / repeated " + size, "BM_SearchFirst/" + size + "/1", "BM_Search/" + size});
        rows.push_back({"first at once / next " + size, "BM_SearchFirst/" + size + "/0", "BM_SearchSecond/" + size, 1.5});
        rows.push_back({"first at once " + size, "BM_SearchFirst/" + size + "/0", "BM_Search/" + size});
    }
    // The same after a staged start: typed once the rest is read, and at once (waiting for it).
    for (const std::string size : {"10000", "50000"}) {
        rows.push_back({"staged first / next " + size, "BM_SearchFirstStaged/" + size + "/1", "BM_SearchSecond/" + size, 1.5});
        rows.push_back({"staged first at once / next " + size, "BM_SearchFirstStaged/" + size + "/0", "BM_SearchSecond/" + size});
    }
    benchratio::Reporter reporter(std::move(rows));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double small = reporter.median("BM_LoadAndIndex/10000");
    const double large = reporter.median("BM_LoadAndIndex/50000");
    const double smallFloor = reporter.median("BM_LoadFloor/10000");
    const double largeFloor = reporter.median("BM_LoadFloor/50000");
    if (small > 0 && large > 0 && smallFloor > 0)
        std::printf("load growth 10,000 -> 50,000: %.2fx (floor %.2fx)\n", large / small, largeFloor / smallFloor);
    benchmark::Shutdown();
    return 0;
}
