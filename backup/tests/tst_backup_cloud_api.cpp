// The engine's cloud calls: the plain calls, the proxy chain, time-outs, interruption,
// error mapping and the operation log.
#include "backup_test_doubles.h"

#include <backup/logic/backup_operation.h>
#include <backup/logic/interruption_controller.h>
#include <backup/logic/folder/icloud_api.h>
#include <backup/logic/folder/icloud_api_proxies.h>

#include <QRegularExpression>
#include <QTest>
#include <channels/method_codec.h>
#include <cloud/tests/cloud_test_support.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <time/clock.h>

using namespace backup;
using namespace backup::testing;
using cloudtest::readFile;
using cloudtest::runSync;
using cloudtest::writeFile;
using platform::PlatformException;
using platform::cloud::FaultInjectingContainer;

// Lets a data table column hold an optional state, the empty one included; failureToState() reads
// it back with QFETCH. The macro has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(std::optional<BackupProcessState>)

namespace {

// Log lines with their durations blanked.
QStringList normalized(const QStringList& lines) {
    // Turns ": 12 ms" into ": N ms", so that whole log lines can be compared exactly although the
    // measured time differs from run to run.
    static const QRegularExpression duration(QStringLiteral(": \\d+ ms"));
    QStringList out;
    // Taken by value because replace() edits the string in place; the caller's list stays as it
    // was.
    for (QString line : lines)
        out << line.replace(duration, QStringLiteral(": N ms"));
    return out;
}

// A container whose listing is given by the test.
class ListingContainer : public platform::cloud::CloudContainer {
public:
    // Handed out in just the order the test put them in, so any sorting or filtering seen in a
    // result was done by ICloudApi.
    QList<ICloudFile> entries;
    // A copy: QCoro moves from a returned lvalue.
    QCoro::Task<QList<ICloudFile>> gather() override { co_return QList<ICloudFile>(entries); }
    // The transfer calls give back null pointers, so this double serves for listing only; a test
    // that uploads or downloads needs the fault-injecting container.
    platform::cloud::TransferStreamPtr upload(const QString&, const QString&) override { return {}; }
    platform::cloud::TransferStreamPtr uploadFrom(const QString&, platform::cloud::FileProducer) override {
        return {};
    }
    platform::cloud::TransferStreamPtr download(const QString&, const QString&) override { return {}; }
    QCoro::Task<QByteArray> read(QString) override { co_return QByteArray(); }
    platform::cloud::TransferBatchPtr startBatch() override { return {}; }
    QCoro::Task<void> remove(QString) override { co_return; }
};

// Gives the what() text of the exception that work throws, or a null string when it ends normally.
// Comparing with QString() therefore checks for success. Something thrown that isn't a
// std::exception passes through to the caller.
template <typename Work> QString failureOf(Work work) {
    try {
        work();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
} // namespace

class TestBackupCloudApi : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Builds a new chain for every case. The registry is reset before the new dependencies are
    // set, and the API is fetched last, so that it works on this case's container and log rather
    // than on those of the case before.
    void init() {
        BackupDependencies::resetForTests();
        // The switch is static and operationLog() turns it on for one of its rows, so it has to be
        // put back here or it would carry over into later cases.
        BackupOperationLogger::setHideMethodProperties(false);
        m_deps = std::make_shared<FakeDependencies>();
        BackupDependencies::setDependencies(m_deps);
        m_api = BackupDependencies::registry().get<ICloudApiBase>();
        m_root = m_deps->containerDir.path();
        m_local = m_localDir.path();
        // A failed read leaves its temporary file behind by design; start each case clean.
        QDir(platform::AppPaths::temporary() + "/backup_diary").removeRecursively();
    }

    // Puts real time back after the cases that install a manual clock. With that clock left in
    // place, a later time-out would wait for an advance() that nobody calls.
    void cleanup() { platform::TimerSource::install(std::make_shared<platform::QtTimerSource>()); }

    // Unwraps the chain one proxy at a time. The order is part of the behaviour: with interruption
    // outermost, a refused call is neither timed nor logged, and with error mapping inside
    // logging, the details of a failure come before the line of the operation that failed.
    void proxyOrder() {
        // From the outside in.
        auto* interruption = dynamic_cast<ICloudApiInterruptionProxy*>(m_api.get());
        QVERIFY(interruption);
        auto* timeout = dynamic_cast<ICloudApiTimeoutProxy*>(&interruption->inner());
        QVERIFY(timeout);
        auto* logging = dynamic_cast<ICloudApiLoggingProxy*>(&timeout->inner());
        QVERIFY(logging);
        auto* errors = dynamic_cast<ICloudErrorHandlerProxy*>(&logging->inner());
        QVERIFY(errors);
        QVERIFY(dynamic_cast<ICloudApi*>(&errors->inner()));
        QCOMPARE(timeout->limits().action, std::chrono::milliseconds(8000));
        QCOMPARE(timeout->limits().transfer, std::chrono::milliseconds(30000));

        // The error line comes from inside the logging proxy, so it is written first.
        m_deps->container->failWith("E_FNF", "gone");
        // The exception is dropped on purpose; only the log lines it leaves behind are looked at
        // here.
        failureOf([&] { runSync(m_api->deleteFile("x")); });
        const QStringList lines = normalized(*m_deps->logLines);
        // Two lines from the error handler and one from the logging proxy.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QStringLiteral("Platform Exception: File not found"));
        QVERIFY(lines[1].startsWith(QStringLiteral("Cause: gone")));
        QVERIFY(lines[2].startsWith(QStringLiteral("ERROR ICloudApiLoggingProxy::deleteFile -> void: N ms")));
    }

    // Takes one photo and two notes through creating, listing, reading, downloading and deleting,
    // with no faults injected. The counts build on one another: later listings see the files made
    // by the steps before them.
    void plainCalls() {
        writeFile(m_local + "/a.jpg", "photo");
        QCOMPARE(runSync(m_api->createFile(m_local + "/a.jpg", "backup_diary/images/a.jpg")),
                 m_local + "/a.jpg");
        writeFile(m_root + "/backup_diary/notes/1_0_2_5", "[]");
        // The same name one folder deeper. The parent filter has to match the folder exactly, so
        // listing "backup_diary/notes" gives 1 file, while a search by name alone finds both.
        writeFile(m_root + "/backup_diary/notes/deeper/1_0_2_5", "[]");

        const auto notes = runSync(m_api->getFileList(std::nullopt, QStringLiteral("backup_diary/notes")));
        QCOMPARE(notes.size(), 1);
        QCOMPARE(ICloudFilename::name(notes[0]), QStringLiteral("1_0_2_5"));
        QCOMPARE(ICloudFilename::dirname(notes[0]), QStringLiteral("backup_diary/notes"));
        QCOMPARE(runSync(m_api->getFileList(QStringLiteral("1_0_2_5"), std::nullopt)).size(), 2);
        // With neither filter the whole container is listed: the uploaded photo and the two notes.
        QCOMPARE(runSync(m_api->getFileList(std::nullopt, std::nullopt)).size(), 3);

        // Whole files are read straight from the container: no copy on the way.
        QCOMPARE(runSync(m_api->getFileBytes(notes[0])), QByteArray("[]"));
        // Relies on init() having removed this folder; a leftover from an earlier case would make
        // the check fail for the wrong reason.
        QVERIFY(!QFileInfo::exists(platform::AppPaths::temporary() + "/backup_diary"));

        const ICloudFile photo = runSync(m_api->getFileList(QStringLiteral("a.jpg"), std::nullopt)).first();
        // The "back" folder doesn't exist beforehand, so the download has to create it.
        QCOMPARE(runSync(m_api->downloadFile(photo, m_local + "/back/a.jpg")), m_local + "/back/a.jpg");
        runSync(m_api->deleteFile(photo.relativePath));
        QCOMPARE(runSync(m_api->getFileList(QStringLiteral("a.jpg"), std::nullopt)).size(), 0);
    }

    // Checks the sorting and the filter together, with dates set by hand so that the result
    // doesn't hang on the file system's time stamps.
    void listingIsNewestFirst() {
        auto listing = std::make_shared<ListingContainer>();
        const QDateTime t0(QDate(2026, 12, 1), QTime(8, 0));
        // Given out of order on purpose: b is 60 s after t0, a is at t0 and c is 120 s after it,
        // so newest first gives c, b, a. The photo, at 600 s, is the newest of the four, but must
        // only show up when no parent is asked for.
        listing->entries = {{"backup_diary/notes/b", t0.addSecs(60), 1},
                            {"backup_diary/notes/a", t0, 1},
                            {"backup_diary/images/p.jpg", t0.addSecs(600), 1},
                            {"backup_diary/notes/c", t0.addSecs(120), 1}};
        ICloudApi api(listing);
        QStringList order;
        for (const auto& f : runSync(api.getFileList(std::nullopt, QStringLiteral("backup_diary/notes"))))
            order << f.relativePath;
        QCOMPARE(order,
                 (QStringList{"backup_diary/notes/c", "backup_diary/notes/b", "backup_diary/notes/a"}));
        QCOMPARE(runSync(api.getFileList(std::nullopt, std::nullopt)).first().relativePath,
                 QStringLiteral("backup_diary/images/p.jpg"));
    }

    // Checks which of the two limits applies to which call. The limits differ (100 ms and 600 ms),
    // so a call put under the wrong one gives the wrong number.
    void shortenedTimeouts() {
        auto controller = std::make_shared<InterruptionController>();
        auto api = buildICloudApiChain(
            std::make_shared<ICloudApi>(m_deps->container), controller,
            [this](const QString& tag) { return m_deps->createLogger(tag); },
            ICloudTimeLimits{std::chrono::milliseconds(100), std::chrono::milliseconds(600)});
        // Must exist, since it is the source of the createFile() call below.
        writeFile(m_root + "/f", "x");
        const ICloudFile file{"f", QDateTime::currentDateTime(), 1};
        auto timers = std::make_shared<platform::ManualTimerSource>();
        // Has to be installed before the calls start, so that their time-outs are set on the
        // manual clock and not on real time.
        platform::TimerSource::install(timers);
        m_deps->container->hang();

        // Steps the test clock a millisecond at a time until the hanging call gives up with a
        // time-out: how long it waited (-1: some other end).
        const auto limitOf = [&](QCoro::Task<void> call) {
            // Counts the steps taken. With a limit of 100, the hundredth advance() ends the call,
            // ms becomes 100 and the loop stops there, so the result is the limit itself. The cap
            // of 1000 lies above both limits.
            int ms = 0;
            // Time may move only once a timer is pending, or the first steps would be taken before
            // the time-out had begun and the count would be too high.
            if (!QTest::qWaitFor([&] { return timers->pending() > 0; })) // the hanging call has started
                return -1;
            for (; !call.isReady() && ms <= 1000; ++ms)
                timers->advance(std::chrono::milliseconds(1));
            return failureOf([&] { runSync(std::move(call)); }).startsWith("TimeoutException") ? ms : -1;
        };
        // Wraps a call of any result type as a Task<void>, so that limitOf() can take them all.
        // The inner task is a by-value parameter and so lives in the coroutine's own frame for as
        // long as it is awaited.
        const auto done = [](auto task) -> QCoro::Task<void> { co_await std::move(task); };
        // Listing and deleting fall under the action limit; downloading, creating and reading
        // bytes fall under the transfer limit.
        QCOMPARE(limitOf(done(api->getFileList(std::nullopt, std::nullopt))), 100);
        QCOMPARE(limitOf(done(api->deleteFile("f"))), 100);
        QCOMPARE(limitOf(done(api->downloadFile(file, m_local + "/f"))), 600);
        QCOMPARE(limitOf(done(api->createFile(m_root + "/f", "g"))), 600);
        QCOMPARE(limitOf(done(api->getFileBytes(file))), 600);
        // A time-out is no platform error: no error-handler line.
        QVERIFY(!m_deps->logLines->join('\n').contains("Platform Exception"));
    }

    // A time-out ends the caller's wait but not the work below it. The proxies must therefore stay
    // alive until the late call is done, even when the last outside reference to the chain has
    // gone.
    void lateCallOutlivesTheChain() {
        // The logger tells when the proxies that own it are gone.
        struct WatchedLogger : RecordingLogger {
            // Counts up when a logger is made and down when it is destroyed, so the counter tells
            // how many of the chain's loggers still exist.
            WatchedLogger(QString tag, std::shared_ptr<QStringList> lines, std::shared_ptr<int> alive)
                : RecordingLogger(std::move(tag), std::move(lines)), m_alive(std::move(alive)) { ++*m_alive; }
            ~WatchedLogger() override { --*m_alive; }
            // Shared with the test, so the count can still be read after the loggers are gone.
            std::shared_ptr<int> m_alive;
        };
        auto alive = std::make_shared<int>(0);
        // Both limits are a short 100 ms because this case runs in real time: cleanup() has put
        // the Qt timer back.
        auto api = buildICloudApiChain(
            std::make_shared<ICloudApi>(m_deps->container), std::make_shared<InterruptionController>(),
            [&](const QString& tag) { return std::make_unique<WatchedLogger>(tag, m_deps->logLines, alive); },
            ICloudTimeLimits{std::chrono::milliseconds(100), std::chrono::milliseconds(100)});
        writeFile(m_local + "/up", "x");
        m_deps->container->hold(FaultInjectingContainer::Upload);
        // The held upload can't finish, so the caller gets the time-out while the upload stays
        // open underneath.
        QVERIFY(failureOf([&] { runSync(api->createFile(m_local + "/up", "up")); }).startsWith("TimeoutException"));
        // Drops the test's own reference; whatever is still alive after this is kept by the
        // running call.
        api.reset();
        QCOMPARE(*alive, 2); // the held upload still runs through them

        // Stops the holding first, then lets the held upload go on. Its end frees the chain, which
        // happens through the event loop, hence the retrying check that follows.
        m_deps->container->hold(0);
        m_deps->container->releaseHeld();
        QTRY_COMPARE(*alive, 0);
        // The late end still reaches the log, which shows that the logger was usable up to then.
        QVERIFY(m_deps->logLines->join('\n').contains("createFile"));
    }

    // One row for each of the six calls, with the limits of the default chain: 8000 ms for listing
    // and deleting, 30000 ms for those that move file contents.
    void defaultTimeouts_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("limitMs");
        QTest::newRow("getFileList") << "list" << 8000;
        QTest::newRow("deleteFile") << "delete" << 8000;
        QTest::newRow("getFileBytes") << "bytes" << 30000;
        QTest::newRow("createFile") << "create" << 30000;
        QTest::newRow("createFileFrom") << "produce" << 30000;
        QTest::newRow("downloadFile") << "download" << 30000;
    }
    // Checks each limit to the millisecond: for 8000, the call must still be waiting at 7999 and
    // be over at 8000. Because the clock is moved by hand, even the 30 s rows take next to no real
    // time.
    void defaultTimeouts() {
        QFETCH(QString, operation);
        QFETCH(int, limitMs);
        auto timers = std::make_shared<platform::ManualTimerSource>();
        platform::TimerSource::install(timers);
        m_deps->container->hang();
        const ICloudFile file{"f", QDateTime::currentDateTime(), 1};
        // The lambda captures nothing and takes its values as parameters. It is a temporary that
        // is gone at the end of this statement, while the coroutine is still suspended; captures
        // would dangle then, but by-value parameters are kept in the coroutine frame.
        QCoro::Task<void> call = [](std::shared_ptr<ICloudApiBase> api, QString operation, ICloudFile file,
                                    QString local) -> QCoro::Task<void> {
            if (operation == "list")
                co_await api->getFileList(std::nullopt, std::nullopt);
            else if (operation == "delete")
                co_await api->deleteFile("f");
            else if (operation == "bytes")
                co_await api->getFileBytes(file);
            else if (operation == "create")
                co_await api->createFile(local, "f");
            else if (operation == "produce") {
                // Writes two bytes and returns the file's name, like a real producer; the
                // container hangs, so the call can still only end by the time-out.
                platform::cloud::FileProducer produce = [](platform::cloud::FileSink& sink) {
                    sink.write("[]", 2);
                    return QStringLiteral("f");
                };
                co_await api->createFileFrom("notes", std::move(produce));
            } else
                co_await api->downloadFile(file, local);
        }(m_api, operation, file, m_local + "/f");
        // Waits in real time for the time-out to be set on the manual clock, so that the steps
        // below are counted from its start.
        QVERIFY(QTest::qWaitFor([&] { return timers->pending() > 0; })); // the hanging call has started
        timers->advance(std::chrono::milliseconds(limitMs - 1));
        QVERIFY(!call.isReady());
        timers->advance(std::chrono::milliseconds(1));
        QVERIFY(call.isReady());
        QVERIFY(failureOf([&] { runSync(std::move(call)); }).startsWith("TimeoutException"));
    }

    // Follows one controller through three stages: a request that stops a call, a call that runs
    // normally because the request was used up, and a request that has no effect after disable().
    void interruption() {
        // Taken from the registry because it has to be the very controller that the chain in m_api
        // asks.
        auto controller = BackupDependencies::registry().get<InterruptionController>();
        QStringList calls;
        controller->addCallback([&] { calls << "first"; });
        controller->addCallback([&] { calls << "second"; });

        // A request made while nothing runs fails the next call, once.
        controller->requestInterruption();
        QCOMPARE(failureOf([&] { runSync(m_api->getFileList(std::nullopt, std::nullopt)); }),
                 QStringLiteral("InterruptedException"));
        // The callbacks ran in the order they were added, once each.
        QCOMPARE(calls, (QStringList{"first", "second"}));
        QVERIFY(!controller->isInterruptionRequested());
        // Together with the empty log this shows that the interruption proxy refuses the call
        // before it gets to the proxies below it.
        QCOMPARE(m_deps->container->started(FaultInjectingContainer::List), 0); // the call never started
        QVERIFY(m_deps->logLines->isEmpty());
        // The same call again now ends without an exception: the request was cleared when it was
        // served.
        QCOMPARE(failureOf([&] { runSync(m_api->getFileList(std::nullopt, std::nullopt)); }), QString());

        // Once disabled, a request stays pending and never interrupts.
        controller->disable();
        controller->requestInterruption();
        QCOMPARE(failureOf([&] { runSync(m_api->getFileList(std::nullopt, std::nullopt)); }), QString());
        QVERIFY(controller->isInterruptionRequested());
        // Still the two entries from the first request, so a request after disable() doesn't run
        // the callbacks either.
        QCOMPARE(calls.size(), 2);
    }

    // A callback that adds another one would change the list while it is being walked through. The
    // controller reports this as an exception instead of going on with the changed list.
    void callbacksMayNotChangeTheList() {
        InterruptionController controller;
        controller.addCallback([&] { controller.addCallback([] {}); });
        // Only sets the request; the callbacks run in handleInterruptionIfNeeded(), so that is
        // where the exception comes out.
        controller.requestInterruption();
        QVERIFY(
            failureOf([&] { controller.handleInterruptionIfNeeded(); }).contains("Concurrent modification"));
    }

    // An empty optional means that the failure maps to no particular state. Being offline is the
    // stronger fact: in every row where it is set, the result is errorNoInternet, whatever the
    // failure was, even an interruption.
    void failureToState_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<std::optional<BackupProcessState>>("state");
        using S = BackupProcessState;
        using O = std::optional<BackupProcessState>;
        QTest::newRow("E_CTR") << "E_CTR" << false << O(S::errorICloudConnectionOrPermission);
        QTest::newRow("E_FNF") << "E_FNF" << false << O(S::errorFileNotFound);
        QTest::newRow("E_NAT is unknown") << "E_NAT" << false << O();
        QTest::newRow("other code is unknown") << "E_QUOTA" << false << O();
        QTest::newRow("interrupted") << "interrupted" << false << O(S::interrupted);
        QTest::newRow("time-out is unknown") << "timeout" << false << O();
        QTest::newRow("format error is unknown") << "other" << false << O();
        QTest::newRow("offline wins over E_CTR") << "E_CTR" << true << O(S::errorNoInternet);
        QTest::newRow("offline wins over interruption") << "interrupted" << true << O(S::errorNoInternet);
        QTest::newRow("offline wins over E_NAT") << "E_NAT" << true << O(S::errorNoInternet);
        QTest::newRow("offline wins over time-out") << "timeout" << true << O(S::errorNoInternet);
    }
    // The words "interrupted", "timeout" and "other" pick an exception type; any other text
    // becomes the code of a PlatformException. The exceptions are only wrapped in an
    // exception_ptr, so no cloud call takes part.
    void failureToState() {
        QFETCH(QString, failure);
        QFETCH(bool, offline);
        QFETCH(std::optional<BackupProcessState>, state);
        std::exception_ptr error;
        if (failure == "interrupted")
            error = std::make_exception_ptr(InterruptedException());
        else if (failure == "timeout")
            error = std::make_exception_ptr(TimeoutException(std::chrono::milliseconds(8000)));
        else if (failure == "other")
            error = std::make_exception_ptr(std::runtime_error("FormatException"));
        else
            error = std::make_exception_ptr(PlatformException(failure, "message"));
        QCOMPARE(BackupOperation::stateForFailure(error, offline), state);
    }

    // The three known codes have a fixed text, while an unknown code shows the message and details
    // themselves. The cause line gives the original message in both cases.
    void platformErrorLines_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("cause"); // the line beside it; "<root>" is the container folder
        QTest::newRow("E_CTR") << "E_CTR"
                               << "<root>"
                               << "Platform Exception: iCloud container ID is not valid, or user is not "
                                  "signed in for iCloud, or user denied iCloud permission for this app"
                               << "Cause: Quota full (<root>); container folder: <root>";
        // With empty details the brackets are left out of the cause line: "Quota full;" and not
        // "Quota full ();".
        QTest::newRow("E_FNF") << "E_FNF"
                               << ""
                               << "Platform Exception: File not found"
                               << "Cause: Quota full; container folder: <root>";
        QTest::newRow("E_NAT") << "E_NAT"
                               << "Input/output error"
                               << "Platform Exception: Other error from native code"
                               << "Cause: Quota full (Input/output error); container folder: <root>";
        QTest::newRow("E_NAT, disk full") << "E_NAT"
                               << "No space left on device"
                               << "Platform Exception: Other error from native code"
                               << "Cause: Quota full (No space left on device); container folder: <root>";
        QTest::newRow("unknown code") << "E_QUOTA"
                                      << "over by 3 MB"
                                      << "Platform Exception: Quota full; Details: over by 3 MB"
                                      << "Cause: Quota full (over by 3 MB); container folder: <root>";
        // Empty details are written as "null" in the first line, but left out of the cause line.
        QTest::newRow("unknown code, no details") << "E_X"
                                                  << ""
                                                  << "Platform Exception: Quota full; Details: null"
                                                  << "Cause: Quota full; container folder: <root>";
    }
    void platformErrorLines() {
        QFETCH(QString, code);
        QFETCH(QString, details);
        QFETCH(QString, line);
        QFETCH(QString, cause);
        // The container folder is a temporary one, known only at run time, so the table holds a
        // marker that is filled in here, in the details as well as in the expected line.
        details.replace("<root>", m_root);
        cause.replace("<root>", m_root);
        m_deps->container->failWith(code, "Quota full", details);
        // Stays empty when nothing is thrown, so the comparison below fails in that case too.
        QString caughtCode;
        try {
            runSync(m_api->getFileList(std::nullopt, std::nullopt));
        } catch (const PlatformException& e) {
            caughtCode = e.code; // passed on unchanged
        }
        QCOMPARE(caughtCode, code);
        // value() gives an empty string for a missing entry, so an empty log shows up as a failed
        // comparison and not as a crash.
        QCOMPARE(m_deps->logLines->value(0), line);
        QCOMPARE(m_deps->logLines->value(1), cause);
    }

    // The lines stand in the order in which operationLog() makes its calls. %1 stands for the
    // file's creation date and %2 for the download target; both are known only at run time.
    // createFile has no line of arguments, only its result, even when properties are shown.
    void operationLog_data() {
        QTest::addColumn<bool>("hide");
        QTest::addColumn<QStringList>("lines");
        const QString file = "ICloudFile(backup_diary/notes/1_0_2_5, %1)";
        QTest::newRow("shown")
            << false
            << QStringList{"ICloudApiLoggingProxy::getFileList -> List<ICloudFile>: N ms\n"
                           "{name: null, parent: backup_diary/notes}\nresult = [backup_diary/notes/1_0_2_5]",
                           "ICloudApiLoggingProxy::getFileBytes -> List<int>: N ms\n{file: " + file +
                               "}\nresult = List<int>(length = 2)",
                           "ICloudApiLoggingProxy::getFile -> File: N ms\n{file: " + file +
                               ", destinationFile: %2}\nresult = File(length = 2)",
                           "ICloudApiLoggingProxy::createFile -> File: N ms\nresult = File(length = 2)",
                           "ICloudApiLoggingProxy::createFile -> File: N ms\nresult = File(length = 3)",
                           "ICloudApiLoggingProxy::deleteFile -> void: N ms\nresult = null"};
        // With properties hidden, only the first line of each entry is left: no arguments and no
        // result.
        QTest::newRow("hidden") << true
                                << QStringList{"ICloudApiLoggingProxy::getFileList -> List<ICloudFile>: N ms",
                                               "ICloudApiLoggingProxy::getFileBytes -> List<int>: N ms",
                                               "ICloudApiLoggingProxy::getFile -> File: N ms",
                                               "ICloudApiLoggingProxy::createFile -> File: N ms",
                                               "ICloudApiLoggingProxy::createFile -> File: N ms",
                                               "ICloudApiLoggingProxy::deleteFile -> void: N ms"};
    }
    // Makes one call of each kind and compares the whole log, so an extra, missing or reordered
    // line fails as well.
    void operationLog() {
        QFETCH(bool, hide);
        QFETCH(QStringList, lines);
        BackupOperationLogger::setHideMethodProperties(hide);
        writeFile(m_root + "/backup_diary/notes/1_0_2_5", "[]");
        // This listing is itself logged and accounts for the first expected line.
        const ICloudFile file =
            runSync(m_api->getFileList(std::nullopt, QStringLiteral("backup_diary/notes"))).first();
        runSync(m_api->getFileBytes(file));
        runSync(m_api->downloadFile(file, m_local + "/n"));
        runSync(m_api->createFile(m_local + "/n", "copy"));
        // A written file is logged as the upload of a file of its length.
        QCOMPARE(runSync(m_api->createFileFrom("written",
                                               [](platform::cloud::FileSink& sink) {
                                                   sink.write("[1]", 3);
                                                   return QStringLiteral("w");
                                               })),
                 qint64(3));
        // The file is named after what the producer returned, "w", inside the folder given to
        // createFileFrom().
        QCOMPARE(readFile(m_root + "/written/w"), QByteArray("[1]"));
        runSync(m_api->deleteFile("copy"));
        const QString created = file.creationDate.toString(Qt::ISODateWithMs);
        // A line with %2 also has %1 and gets both values in a single arg() call, so that inserted
        // text isn't searched for markers again. Lines with no marker are left alone, since arg()
        // prints a warning for them.
        for (QString& line : lines)
            line = line.contains("%2")   ? line.arg(created, m_local + "/n")
                   : line.contains("%1") ? line.arg(created)
                                         : line;
        QCOMPARE(normalized(*m_deps->logLines), lines);
    }

    // An operation has to be started exactly once before its duration can be read. Both breaches
    // are reported as exceptions: asking for the time too early and starting twice.
    void loggingOperationStates() {
        LoggingOperation op("getFileList", "Tag", "List<ICloudFile>", std::nullopt, false);
        QCOMPARE(failureOf([&] { op.durationMs(); }), QStringLiteral("Operation has not been started yet"));
        op.start();
        QCOMPARE(failureOf([&] { op.start(); }), QStringLiteral("Operation has been already started"));
        QVERIFY(op.durationMs() >= 0);
        QCOMPARE(normalized({op.description()}).first(),
                 QStringLiteral("Tag::getFileList -> List<ICloudFile>: N ms"));
    }

private:
    std::shared_ptr<FakeDependencies> m_deps;
    std::shared_ptr<ICloudApiBase> m_api;
    // Belongs to the test object and not to a case, so files written here stay for later cases;
    // only the container folder is new each time.
    QTemporaryDir m_localDir;
    QString m_root;
    QString m_local;
};

QTEST_GUILESS_MAIN(TestBackupCloudApi)
#include "tst_backup_cloud_api.moc"
