// Opening a long entry on the note screen of the running app, until its whole text is in the
// view and drawn: the time and the process's peak memory for a 2 MB body against a 20 KB one.
// Run as the other benchmarks, e.g.
//   build-rel/bench/bench_long_entry --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
#include "app_root_fixture.h"
#include "bench_ratio.h"
#include "bench_text.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "note_screen_cubit.h"
#include "rich_text_controller.h"
#include "screen_items.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <nlohmann/json.hpp>

using namespace diary;
using platform::testing::waitUntil;

namespace {

constexpr int smallBytes = 20 * 1024;
constexpr int largeBytes = 2 * 1024 * 1024;

// Diary prose, about `bytes` of text in all: paragraphs of 80 to 900 characters, or one line
// (a long text pasted in whole).
QString body(int bytes, bool oneLine) {
    // Seeding with the size gives the same starting sequence on every run, and the two 2 MB bodies
    // start from the same one.
    std::mt19937 random(bytes);
    std::uniform_int_distribution<int> length(80, 900);
    QString text;
    // `size()` counts UTF-16 units, not bytes, and the last paragraph added may run past the
    // limit.
    while (text.size() < bytes)
        text += benchtext::sentence(random, length(random)).trimmed() + (oneLine ? u' ' : u'\n');
    return text;
}

// The process's resident peak since the last reset, in MB.
double peakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:  204800 kB" loses its label, is trimmed to "204800 kB", and its first
    // field divided by 1024 gives 200 MB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Freed memory goes back to the system and the peak starts again from what is in use now.
void resetPeak() {
    // Trimming has to come before the reset, or freed heap pages still resident would count in the
    // new peak.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The running app with the three entries stored in it, built once and shared by all runs. The data
// directory is emptied before the app opens, so entries of an earlier run are not there.
struct App {
    AppRootFixture root;
    // Keyed by body size and whether it is one line; each value carries the id the store gave it.
    std::map<std::pair<int, bool>, Note> entries;

    App() {
        QDir(QString::fromUtf8(BENCH_DATA_DIR)).removeRecursively();
        QDir().mkpath(QString::fromUtf8(BENCH_DATA_DIR));
        if (!root.open())
            qFatal("the app did not start");
        waitUntil(
            [&] {
                return NavigationService::navigator().topRouteName() == QLatin1String("/main") && settled();
            },
            30000);
        if (QQuickItem* stack = findItem(root.view->rootObject(), QStringLiteral("pageStack")))
            stack->setProperty("transitionMs", 1);
        for (const auto& [bytes, oneLine] :
             {std::pair(smallBytes, false), std::pair(largeBytes, false), std::pair(largeBytes, true)}) {
            const QDateTime at(QDate(2024, 3, 4), QTime(9, 30));
            NoteDeltaOptions options;
            options.creationDateTime = at;
            options.style = NoteTextStyle().toJsonString();
            options.background = QStringLiteral("empty");
            nlohmann::ordered_json delta = nlohmann::ordered_json::array();
            // Trimming drops the separator `body` leaves at the end, so the text closes with a
            // single newline.
            delta.push_back({{"insert", (body(bytes, oneLine).trimmed() + u'\n').toStdString()}});
            const Note note = Note::fromDelta(at, delta, 3, QStringLiteral("A long day"), options);
            entries.emplace(
                std::pair(bytes, oneLine),
                note.copyWith({.id = platform::testing::runTask(NotesModel::instance().addNote(note))}));
        }
    }
    // A stack that is not found counts as not settled, so a wait goes on until it exists.
    bool settled() const {
        QQuickItem* stack = findItem(root.view->rootObject(), QStringLiteral("pageStack"));
        return stack && !stack->property("busy").toBool();
    }
    // Null unless the current page is the note screen; the benchmark also uses that null to tell
    // that the screen has gone.
    NoteScreenCubit* cubit() const {
        QQuickItem* page = currentPage(root.view->rootObject());
        return page && page->objectName() == QLatin1String("route:/note")
                   ? qobject_cast<NoteScreenCubit*>(page->property("cubit").value<QObject*>())
                   : nullptr;
    }
};

// Built on the first call, so `QApplication` and the environment set in `main` must come first.
App& app() {
    static App instance;
    return instance;
}

std::map<std::pair<int, bool>, std::vector<double>> peaks;

// Opened to read, as from the feed: until the whole text is in the view's document and a frame
// with it has been drawn.
void BM_OpenEntry(benchmark::State& state) {
    // Fetched ahead of the timer, so starting the app and storing the entries stay out of the
    // first measurement.
    App& a = app();
    const int bytes = int(state.range(0));
    const bool oneLine = state.range(1) != 0;
    for (auto _ : state) {
        resetPeak();
        const double before = peakMegabytes();
        QElapsedTimer timer;
        timer.start();
        NavigationService::navigator().pushNamed(
            QStringLiteral("/note"),
            QVariant::fromValue(NoteScreenArguments::forEntry(a.entries.at({bytes, oneLine}))));
        // Equal counts alone could also hold for a document still empty or short, so the length
        // must pass half the size asked for: 10,240 for the 20 KB entry.
        const auto whole = [&] {
            NoteScreenCubit* cubit = a.cubit();
            RichTextController* text = cubit ? cubit->richText() : nullptr;
            return text && text->isAttached() && text->document()->characterCount() == text->length() &&
                   text->length() > bytes / 2;
        };
        // Google Benchmark allows leaving the loop early only once an error is set; no peak is
        // recorded for such a run.
        if (!waitUntil(whole, 120000)) {
            state.SkipWithError("the entry did not open");
            return;
        }
        bool framed = false;
        // Connected only after the whole text is in, so an earlier frame cannot count; `update()`
        // then asks for a new one. The lambda holds a reference to the local `framed`, so it must
        // be disconnected before that goes out of scope.
        const auto connection =
            QObject::connect(a.root.view.get(), &QQuickWindow::frameSwapped, [&] { framed = true; });
        a.root.view->update();
        waitUntil([&] { return framed; }, 120000);
        QObject::disconnect(connection);
        // The reported time is this value, in seconds, taken before the peak is read and the page
        // popped.
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        const double peak = peakMegabytes();
        state.counters["peak_MB"] = peak;
        state.counters["before_MB"] = before;
        peaks[{bytes, oneLine}].push_back(peak);
        state.PauseTiming();
        NavigationService::navigator().pop();
        // The next run must start with the note screen gone and the stack at rest, or `cubit()`
        // could still find the old page.
        waitUntil([&] { return a.settled() && !a.cubit(); }, 60000);
        state.ResumeTiming();
    }
}
// One iteration a run, so the samples behind each median come from the repetitions.
BENCHMARK(BM_OpenEntry)
    ->Args({smallBytes, 0})
    ->Args({largeBytes, 0})
    ->Args({largeBytes, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Sorts its own copy. An even count takes the mean of the middle two, so 1, 2, 4, 9 gives 3; an
// empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads these while the application and its windows are created, so they are set before
    // `QApplication`.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("DIARY_DATA_DIR", BENCH_DATA_DIR);
    qputenv("XDG_DATA_HOME", BENCH_DATA_DIR "/xdg-data");
    qputenv("XDG_CONFIG_HOME", BENCH_DATA_DIR "/xdg-config");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Must match the name the reporter builds from function and arguments, such as
    // "BM_OpenEntry/2097152/1", or the row is left out.
    const auto name = [](int bytes, int oneLine) {
        return "BM_OpenEntry/" + std::to_string(bytes) + "/" + std::to_string(oneLine);
    };
    benchratio::Reporter reporter({{"open 2 MB / 20 KB", name(largeBytes, 0), name(smallBytes, 0)},
                                   {"open 2 MB line / 20 KB", name(largeBytes, 1), name(smallBytes, 0)}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Each peak against the 20 KB entry's; the aim is under 3 times.
    const double smallPeak = median(peaks[{smallBytes, false}]);
    std::printf("\n%-24s %12s %12s %7s %7s\n", "peak memory", "MB", "20 KB MB", "ratio", "target");
    for (const auto& [label, oneLine] :
         {std::pair("2 MB / 20 KB", false), std::pair("2 MB line / 20 KB", true)}) {
        // A case that did not run has no peaks, so its median and ratio print as 0.
        const double peak = median(peaks[{largeBytes, oneLine}]);
        std::printf("%-24s %12.1f %12.1f %7.2f %7.2f\n", label, peak, smallPeak,
                    smallPeak > 0 ? peak / smallPeak : 0.0, 3.0);
    }
    std::fflush(stdout);
    benchmark::Shutdown();
    // The static `App` outlives `main`, so the app is closed here while `application` still
    // exists.
    app().root.close();
    return 0;
}
