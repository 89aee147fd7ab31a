// Opening a long entry into the rich-text controller and exporting it again, against a floor of
// plain JSON parsing, plain-text layout input and JSON writing; and one keystroke's notification.
#include "host_channels/native_interaction.h"
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "service/preferences_service.h"
#include "rich_text_controller.h"
#include "bench_ratio.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QDir>
#include <benchmark/benchmark.h>
#include <channels/messenger.h>
#include <nlohmann/json.hpp>
#include <paths/app_paths.h>
#include <sqlite3.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

using namespace diary;
using nlohmann::ordered_json;

namespace {

// 20,000 words in 2,000 lines; the format changes every 10 words (mid-line), every 10th line is a
// list line, every 100th line holds a link.
const std::string& entryJson() {
    static const std::string json = [] {
        const char* sizes[] = {"small", "large", "huge"};
        const char* colors[] = {"#ff222222", "#ff8a63d2", "#ffe0457b", "#ff3a9d5d"};
        const char* fonts[] = {"Nunito", "Lora", "Caveat"};
        ordered_json ops = ordered_json::array();
        std::string run;
        int runIndex = 0;
        // Font and size both use the index modulo 3 and colour uses it modulo 4, so consecutive
        // indices differ in all three and the combination repeats after 12. Index 5 gives Caveat,
        // #ff8a63d2 and huge.
        auto attributesOf = [&](int i) {
            ordered_json a = ordered_json::object();
            a["font"] = fonts[i % 3];
            a["color"] = colors[i % 4];
            a["size"] = sizes[i % 3];
            return a;
        };
        auto flush = [&] {
            if (!run.empty())
                ops.push_back({{"insert", run}, {"attributes", attributesOf(runIndex)}});
            run.clear();
        };
        int word = 0;
        for (int line = 0; line < 2000; ++line) {
            for (int w = 0; w < 10; ++w, ++word) {
                if (word % 10 == 5) {
                    flush();
                    ++runIndex;
                }
                if (line % 100 == 50 && w == 3) {
                    flush();
                    ops.push_back(
                        {{"insert", "link" + std::to_string(line)},
                         {"attributes", {{"link", "https://example.org/" + std::to_string(line)}}}});
                    continue;
                }
                run += "word" + std::to_string(word % 97) + (w < 9 ? " " : "");
            }
            // The text goes out before the newline op, because in a delta the newline's attributes
            // describe the line it ends.
            flush();
            ordered_json lineAttributes = {{"align", "left"}};
            if (line % 10 == 0)
                lineAttributes["list"] = "ordered";
            ops.push_back({{"insert", "\n"}, {"attributes", lineAttributes}});
        }
        return ops.dump();
    }();
    return json;
}

// Parses the same JSON, joins the string inserts and hands them to an unformatted document. The
// document is created and destroyed inside the iteration, as the controller is in
// BM_OpenIntoController, so both times include that.
void BM_FloorParseAndPlainText(benchmark::State& state) {
    const std::string& json = entryJson();
    for (auto _ : state) {
        const ordered_json parsed = ordered_json::parse(json);
        QString text;
        for (const auto& op : parsed)
            if (op["insert"].is_string())
                text += QString::fromStdString(op["insert"].get_ref<const std::string&>());
        QTextDocument doc;
        doc.setPlainText(text);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}
BENCHMARK(BM_FloorParseAndPlainText)->Unit(benchmark::kMillisecond);

void BM_OpenIntoController(benchmark::State& state) {
    const QString content = QString::fromStdString(entryJson());
    for (auto _ : state) {
        RichTextController controller;
        controller.load(openEntryContent(content));
        benchmark::DoNotOptimize(controller.length());
    }
}
BENCHMARK(BM_OpenIntoController)->Unit(benchmark::kMillisecond);

// Times openEntryContent alone; what BM_OpenIntoController takes beyond this is the controller's
// construction, loading and destruction.
void BM_OpenParseOnly(benchmark::State& state) {
    const QString content = QString::fromStdString(entryJson());
    for (auto _ : state)
        benchmark::DoNotOptimize(openEntryContent(content));
}
BENCHMARK(BM_OpenParseOnly)->Unit(benchmark::kMillisecond);

void BM_FloorDump(benchmark::State& state) {
    const ordered_json parsed = ordered_json::parse(entryJson());
    for (auto _ : state)
        benchmark::DoNotOptimize(parsed.dump());
}
BENCHMARK(BM_FloorDump)->Unit(benchmark::kMillisecond);

void BM_ExportFromController(benchmark::State& state) {
    RichTextController controller;
    controller.load(openEntryContent(QString::fromStdString(entryJson())));
    for (auto _ : state)
        benchmark::DoNotOptimize(controller.contentJson());
}
BENCHMARK(BM_ExportFromController)->Unit(benchmark::kMillisecond);

// One typed character in the middle of the entry, until every change listener has run; with the
// argument 1 the document is laid out at the phone's width first, as under a view.
void BM_KeystrokeNotification(benchmark::State& state) {
    RichTextController controller;
    controller.load(openEntryContent(QString::fromStdString(entryJson())));
    if (state.range(0) == 1) {
        // Asking for documentSize() makes Qt finish the layout at this width now, so that the
        // first timed keystroke does not pay for laying out the whole entry.
        controller.document()->setTextWidth(390);
        benchmark::DoNotOptimize(controller.document()->documentLayout()->documentSize());
    }
    int notified = 0;
    QObject::connect(&controller, &RichTextController::changed, [&] { ++notified; });
    QTextCursor cursor(controller.document());
    cursor.setPosition(controller.length() / 2);
    for (auto _ : state)
        cursor.insertText(QStringLiteral("x"));
    // Demands exactly one signal per insertion, so a signal sent twice or merged with another
    // fails the run just as a lost one does.
    if (notified != int(state.iterations()))
        state.SkipWithError("a keystroke went unnoticed");
}
BENCHMARK(BM_KeystrokeNotification)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- Done on the long entry: the export stored as one entry's update, against its floor of
// dumping the same document and one plain SQLite UPDATE of its content.

struct SaveBench {
    // Declared first and therefore destroyed last, so the host outlives the model and the
    // preferences.
    platform::testing::FakeHost host;
    std::shared_ptr<PreferencesServiceImpl> prefs;
    std::unique_ptr<NotesModel> model;
    QString path;

    // The order matters: the root is set before paths are derived from it, and the messenger and
    // the scripted path are in place before the model initializes. The note added last is the row
    // that both save benchmarks update.
    SaveBench() {
        platform::AppPaths::setRoot(QString::fromUtf8(BENCH_DATA_DIR));
        QDir().mkpath(platform::AppPaths::databases());
        platform::Messenger::setAppDefault(host.appMessenger());
        prefs = std::make_shared<PreferencesServiceImpl>(std::make_shared<platform::KeyValueStore>(
            platform::AppPaths::root() + QStringLiteral("/prefs.json")));
        path = platform::AppPaths::databases() + QStringLiteral("/save.db");
        QFile::remove(path);
        host.script(QString::fromLatin1(NativeInteraction::channelName), QStringLiteral("getDatabasePath"),
                    platform::testing::FakeHost::Answer::with(path));
        model = std::make_unique<NotesModel>(prefs);
        platform::testing::runTask(model->initialize(std::make_shared<SQLiteDatabaseProvider>()));
        platform::testing::runTask(model->loadDataFromDatabase());
        platform::testing::runTask(model->addNote(note(QString::fromStdString(entryJson()), 1)));
    }

    // Builds the note for the first insert and for the later updates alike. With the same id and a
    // fixed creation time, only the content and the last-updated time differ between them.
    static Note note(QString content, qint64 id) {
        return Note::fromDeltaJson(QDateTime::fromSecsSinceEpoch(1'700'000'000), std::move(content), 3,
                                   QStringLiteral("A long day"),
                                   {.id = id,
                                    .creationDateTime = QDateTime::fromSecsSinceEpoch(1'700'000'000),
                                    .lastUpdatedDateTime = QDateTime::currentDateTime()});
    }
};

// Created on first use, so after main has made the QGuiApplication, and not at all when neither
// save benchmark runs. Both work on this one database.
SaveBench& saveBench() {
    static SaveBench instance;
    return instance;
}

void BM_DoneSave(benchmark::State& state) {
    SaveBench& bench = saveBench();
    RichTextController controller;
    controller.load(openEntryContent(QString::fromStdString(entryJson())));
    QTextCursor cursor(controller.document());
    cursor.setPosition(controller.length() / 2);
    for (auto _ : state) {
        cursor.insertText(QStringLiteral("x")); // every Done stores a changed text
        const Note edited = SaveBench::note(QString::fromStdString(controller.contentJson()), 1);
        platform::testing::runTask(bench.model->updateNote(edited));
    }
}
BENCHMARK(BM_DoneSave)->Unit(benchmark::kMillisecond);

void BM_FloorDumpAndUpdate(benchmark::State& state) {
    SaveBench& bench = saveBench();
    ordered_json parsed = ordered_json::parse(entryJson());
    sqlite3* db = nullptr;
    sqlite3_open(bench.path.toUtf8().constData(), &db);
    sqlite3_stmt* update = nullptr;
    // Prepared once, so compiling the SQL is not timed. No transaction is opened around it, so
    // each step commits by itself and the floor includes that commit.
    sqlite3_prepare_v2(db, "UPDATE notes SET content = ? WHERE id = 1", -1, &update, nullptr);
    // The same change as the measured Done: one more character in the middle of the entry, so
    // both rows grow alike and SQLite rewrites as much of each.
    std::size_t middle = parsed.size() / 2;
    while (!parsed[middle]["insert"].is_string() || parsed[middle]["insert"].get_ref<const std::string&>() == "\n")
        ++middle;
    for (auto _ : state) {
        std::string& run = parsed[middle]["insert"].get_ref<std::string&>();
        run.insert(run.size() / 2, 1, 'x');
        const std::string text = parsed.dump();
        sqlite3_bind_text(update, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
        // An UPDATE that matches no row also ends in SQLITE_DONE, so the floor depends on the note
        // that SaveBench has added.
        if (sqlite3_step(update) != SQLITE_DONE)
            state.SkipWithError("the floor's update failed");
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
}
BENCHMARK(BM_FloorDumpAndUpdate)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must be set before the QGuiApplication is constructed, which is when Qt picks its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each entry gives a label, the measured benchmark and its floor. The names are plain strings,
    // so renaming a benchmark function, or giving it an Arg, which adds a suffix such as "/0",
    // needs the same change here.
    benchratio::Reporter reporter({{"open", "BM_OpenIntoController", "BM_FloorParseAndPlainText"},
                                   {"export", "BM_ExportFromController", "BM_FloorDump"},
                                   {"Done", "BM_DoneSave", "BM_FloorDumpAndUpdate"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
