// The recorded items, the event files across runs, and the two debug loggers.
#include "debug_menu_preferences.h"
#include "device/run_config.h"
#include "events/file_logger_file_system.h"
#include "foundation/clock.h"
#include "foundation/property_list.h"
#include "loggers/debug_toast_event_trail.h"
#include "loggers/file_event_trail.h"
#include "usage_logger_event.h"
#include "views/ui_padding_label.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QProcessEnvironment>
#include <QVariantList>
#include <QVariantMap>
#include <thread>

using namespace debugkit;
using Category = EventListItem::Category;

namespace {

// Builds an item in its stored form. The category is a plain number here, so tests can pass values
// that the enum does not have, such as 9.
QVariantMap plistItem(const QString& name, qint64 category) {
    return {
        {"name", name}, {"details", ""}, {"dateString", "01-01-2026 10:00:00.000"}, {"category", category}};
}

// When readFile() gives no value, or the root is not a list, the result is an empty list, the same
// as for a file without items. A test that must tell these apart has to check for the file itself.
QStringList namesIn(const QString& path) {
    QStringList names;
    for (const QVariant& value : corekit::PropertyList::readFile(path).value_or(QVariant()).toList())
        names.append(value.toMap().value("name").toString());
    return names;
}

// Turns the callback of readPrevious() into a return value by running the event loop until the
// callback has set done.
QList<EventListItem> readPrevious(FileLoggerFileSystem& store) {
    QList<EventListItem> result;
    bool done = false;
    store.readPrevious([&](QList<EventListItem> items) {
        result = items;
        done = true;
    });
    // QTRY_VERIFY leaves its function with a bare return, which does not compile in a function
    // that returns a list. The lambda gives it a void function; after a timeout the test counts as
    // failed, but this helper still goes on to its return.
    [&] { QTRY_VERIFY(done); }();
    return result;
}

} // namespace

class TestDebugEvents : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function and each data row, also after a failure. The clock, the run
    // config and the toast switch are shared by the whole process, so a value left behind would
    // reach the next test.
    void cleanup() {
        corekit::Clock::install(nullptr);
        corekit::UIApplication::setRunConfig(corekit::RunConfig::production);
        DebugMenuPreferences::setShowAnalyticsEventsToast(false);
    }

    void textForm_data() {
        QTest::addColumn<EventListItem>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("event") << EventListItem{"NoteSaveClick", "from = new", "02-03-2026 21:05:09.042",
                                                Category::event}
                               << "[02-03-2026 21:05:09.042][Event] name = NoteSaveClick, from = new";
        // Without details the text ends after the name, with no trailing comma.
        QTest::newRow("no details") << EventListItem{"AppOpen", "", "d", Category::startTimered}
                                    << "[d][Start timered] name = AppOpen";
        // The unknown category has an empty label, so its brackets stay but hold nothing.
        QTest::newRow("unknown") << EventListItem{"X", "", "d", Category::unknown} << "[d][] name = X";
    }
    void textForm() {
        QFETCH(EventListItem, item);
        QFETCH(QString, text);
        QCOMPARE(item.stringRepresentation(), text);
    }

    void datesAndCategories() {
        // The test sets the time by hand. toSecsSinceEpoch() drops the milliseconds, so 0.25 is
        // added back, and subtracting the reference date turns Unix seconds into the seconds that
        // the clock counts.
        auto clock = std::make_shared<corekit::TestClock>();
        corekit::Clock::install(clock);
        // 2026-01-02 10:20:30.250 in Berlin (the tests' time zone) is 09:20:30.250 UTC.
        clock->set(QDateTime(QDate(2026, 1, 2), QTime(9, 20, 30, 250), Qt::UTC).toSecsSinceEpoch() + 0.25 -
                   corekit::Clock::kReferenceDateUnixSeconds);
        auto event = eventtrail::UsageLoggerEvent::event("Replayed", {{"a", 1}, {"b", "x"}});
        clock->advance(3600); // recorded an hour later: an event keeps its creation time
        // The item takes its date from the event, 10:20:30.250, while nowLoggerDateString() below
        // reads the advanced clock and gives 11:20:30.250.
        const auto item = EventListItem::fromEvent(*event, Category::endTimered);
        QCOMPARE(item.dateString, QStringLiteral("02-01-2026 10:20:30.250"));
        QCOMPARE(item.details, QStringLiteral("a = 1, b = x"));
        QCOMPARE(EventListItem::nowLoggerDateString(), QStringLiteral("02-01-2026 11:20:30.250"));

        // Numbers outside the enum, above or below, become unknown.
        QCOMPARE(EventListItem::categoryFromRawValue(6), Category::unknown);
        QCOMPARE(EventListItem::categoryFromRawValue(-1), Category::unknown);
        // An unknown category number does not make the item unreadable: it is still decoded, as
        // unknown. A category of the wrong type is refused instead, as previousRunDecoding()
        // shows.
        const auto decoded = EventListItem::fromPropertyList(plistItem("A", 9));
        QVERIFY(decoded);
        QCOMPARE(decoded->category, Category::unknown);
        // Writing an item out and reading it back must give an equal item, its category included.
        QCOMPARE(EventListItem::fromPropertyList(item.toPropertyList()), std::optional<EventListItem>(item));
    }

    // Decoding is all or nothing: one bad item makes the whole previous list empty.
    void previousRunDecoding_data() {
        QTest::addColumn<QVariant>("file");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("two items") << QVariant(QVariantList{plistItem("A", 1), plistItem("B", 2)})
                                   << QStringList{"A", "B"};
        // Items A and B are well formed, yet neither is returned, because the item between them
        // has no date.
        QVariantMap noDate = plistItem("C", 1);
        noDate.remove("dateString");
        QTest::newRow("one malformed item spoils all")
            << QVariant(QVariantList{plistItem("A", 1), noDate, plistItem("B", 2)}) << QStringList{};
        // The text "1" could be converted to a number, but the stored type is checked, so it is
        // refused.
        QVariantMap textCategory = plistItem("C", 1);
        textCategory["category"] = "1";
        QTest::newRow("category of another kind") << QVariant(QVariantList{textCategory}) << QStringList{};
        QTest::newRow("root not a list") << QVariant(plistItem("A", 1)) << QStringList{};
        // An invalid QVariant tells previousRunDecoding() to write no file at all.
        QTest::newRow("no file") << QVariant() << QStringList{};
    }
    void previousRunDecoding() {
        QFETCH(QVariant, file);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        if (file.isValid())
            QVERIFY(corekit::PropertyList::writeFile(dir.filePath("events_current.plist"), file));
        // The file must be written before this line, because the constructor does the move.
        FileLoggerFileSystem store(dir.path()); // the last run's current file becomes the previous
        QStringList read;
        for (const auto& item : readPrevious(store))
            read.append(item.name);
        QCOMPARE(read, names);
    }

    // There is no events_current.plist here, so nothing takes the place of the old previous file.
    // The constructor must still remove it, along with both .log files.
    void rotationRemovesOldFiles() {
        QTemporaryDir dir;
        for (const char* name : {"events_previous.plist", "events_current.log", "events_previous.log"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        FileLoggerFileSystem store(dir.path());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    }

    void eventFilesAcrossRuns() {
        // Each run is a process of its own, as the store is once per process.
        const QString dataDir = QDir(qEnvironmentVariable("DIARY_DATA_DIR")).filePath("runs");
        // Files left by an earlier execution of this test would show up as a previous run, so the
        // folder is emptied first.
        QDir(dataDir).removeRecursively();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DIARY_DATA_DIR", dataDir);
        // Starts the helper program with the event names as arguments and the data folder replaced
        // in its environment. The result is its printed lines without the empty ones.
        auto run = [&](const QStringList& events) {
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(DEBUGKIT_EVENT_RUN, events);
            // The checks sit in a void lambda because the outer one returns a list. A failed check
            // marks the test as failed but does not stop run().
            [&] {
                QVERIFY(process.waitForFinished(30000));
                QCOMPARE(process.exitCode(), 0);
            }();
            return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        };
        const QString folder = QDir(dataDir).filePath("support/FileLogger");

        // The first run finds nothing from before and prints nothing. The second then reports
        // First and Second, moves them to the previous file and keeps just Third in the current
        // one.
        QCOMPARE(run({"First", "Second"}), QStringList{});
        QCOMPARE(namesIn(folder + "/events_current.plist"), (QStringList{"First", "Second"}));
        QCOMPARE(run({"Third"}), (QStringList{"previous: First", "previous: Second"}));
        QCOMPARE(namesIn(folder + "/events_previous.plist"), (QStringList{"First", "Second"}));
        QCOMPARE(namesIn(folder + "/events_current.plist"), QStringList{"Third"});
        // Masks out the read bits for group and others; the result must be empty, so neither may
        // read the recorded events.
        QCOMPARE(QFileInfo(folder + "/events_current.plist").permissions() &
                     (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());

        // Third becomes the previous list in this run and is dropped by the next one.
        QCOMPARE(run({}), QStringList{"previous: Third"}); // a run that records nothing
        QCOMPARE(run({}), QStringList{});                  // leaves no previous file
        QVERIFY(!QFile::exists(folder + "/events_previous.plist"));
    }

    // Sends one call of each kind through the logger and checks both the list in memory and the
    // file written from it.
    void fileLoggerRecordsEveryKind() {
        QTemporaryDir dir;
        FileLoggerFileSystem store(dir.path());
        FileEventTrail logger(std::make_shared<eventtrail::UsageLoggerEventFilterAll>(), &store);
        logger.logEvent(eventtrail::UsageLoggerEvent::event("Open"));
        logger.startTimeredEvent(eventtrail::UsageLoggerEvent::event("Load"));
        logger.endTimeredEvent(eventtrail::UsageLoggerEvent::event("Load"));
        // An error is stored under the fixed name "Error" with the text of what() as its details.
        // An exception's details join its name and reason with a colon.
        logger.logError(std::make_exception_ptr(std::runtime_error("disk full")));
        logger.logException({"NSRangeException", "index 3 beyond bounds"});
        QList<Category> categories;
        // The list is read before waitForQueue(), so items must be in memory as soon as the
        // logging call returns.
        for (const auto& item : store.eventListItems())
            categories.append(item.category);
        QCOMPARE(categories, (QList<Category>{Category::event, Category::startTimered, Category::endTimered,
                                              Category::error, Category::exception}));
        QCOMPARE(store.eventListItems()[3].name, QStringLiteral("Error"));
        QCOMPARE(store.eventListItems()[3].details, QStringLiteral("disk full"));
        QCOMPARE(store.eventListItems()[4].details,
                 QStringLiteral("NSRangeException: index 3 beyond bounds"));
        // The file is written through a queue, so it may be read only after the queue has
        // finished.
        store.waitForQueue();
        QCOMPARE(namesIn(dir.filePath("events_current.plist")).size(), 5);
    }

    // A logger built without arguments chooses its store by the run config, so the config has to
    // be set before the logger is constructed. In production it has no store, and logging must
    // simply do nothing.
    void productionRecordsNothing() {
        corekit::UIApplication::setRunConfig(corekit::RunConfig::production);
        FileEventTrail logger;
        QVERIFY(!logger.fileLoggerSystem());
        logger.logEvent(eventtrail::UsageLoggerEvent::event("Open")); // nothing to record into
        corekit::UIApplication::setRunConfig(corekit::RunConfig::qa);
        // This is a new logger, built under qa; the one above keeps what it got in production.
        QVERIFY(FileEventTrail().fileLoggerSystem());
    }

    // Eight threads add 100 items each, so a single lost update would make the count fall short of
    // 800.
    void itemsFromManyThreads() {
        QTemporaryDir dir;
        FileLoggerFileSystem store(dir.path());
        std::vector<std::thread> threads;
        // The thread number is captured by value because the loop goes on changing it. The store
        // is captured by reference and outlives the threads, which are joined below.
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&store, t] {
                for (int i = 0; i < 100; ++i)
                    store.addToCurrent({QStringLiteral("T%1-%2").arg(t).arg(i), {}, "d", Category::event});
            });
        // Every thread must be joined before the vector is destroyed, since destroying a joinable
        // std::thread ends the program.
        for (auto& thread : threads)
            thread.join();
        QCOMPARE(store.eventListItems().size(), 800);
        store.waitForQueue();
        QCOMPARE(namesIn(dir.filePath("events_current.plist")).size(),
                 800); // the last write is the whole list
    }

    // Toasts appear as labels inside the view that setToastView() supplies, so the test counts
    // them by searching the window's children.
    void toastLogger() {
        QWidget window;
        window.resize(390, 844);
        DebugToastEventTrail logger;
        logger.setToastView([&] { return &window; });
        auto toasts = [&] {
            QStringList texts;
            for (auto* label : window.findChildren<corekit::UIPaddingLabel*>())
                texts.append(label->text());
            return texts;
        };
        logger.logEvent(eventtrail::UsageLoggerEvent::event("Hidden"));
        QVERIFY(toasts().isEmpty());                             // the switch is off
        DebugMenuPreferences::setShowAnalyticsEventsToast(true); // no reopening needed
        logger.logEvent(eventtrail::UsageLoggerEvent::event("AdShown", {{"provider", "house"}}));
        // With an empty reason the toast shows just the name, without a colon.
        logger.logException({"Boom", ""});
        QCOMPARE(toasts(), (QStringList{"[Event] UsageLoggerEvent: name = AdShown, provider = house",
                                        "[Exception] Boom"}));
        QVERIFY(window.findChild<corekit::UIPaddingLabel*>()->styleSheet().contains("#191919"));
    }
};

// toastLogger() creates widgets and needs a QApplication, which QTEST_MAIN sets up when Qt Widgets
// is linked.
QTEST_MAIN(TestDebugEvents)
#include "tst_debugkit_events.moc"
