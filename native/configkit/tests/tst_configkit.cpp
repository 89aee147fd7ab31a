/*
 * Runs the remote-config loader against an HTTP server in the same process, which answers with the
 * body and status held in the test object and counts requests. A typical test builds a service
 * over the shared store, hands it to a FirebaseRemoteConfig, then sets defaults, since
 * construction clears earlier ones. It then calls load(), which runs the event loop until the
 * completion arrives, and checks the reader, the error and the request count. init() renews store,
 * clock, count and status before each run but leaves the body alone, so a test that changes the
 * body has to put it back.
 */
#include "firebase_remote_config.h"
#include "foundation/clock.h"
#include "foundation/property_list.h"
#include "foundation/user_defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTest>
#include <QVariantMap>
#include <qcorotask.h>

using namespace configkit;

namespace {

// Starts at zero calls, so a completion that never came differs from one that came without an
// error, and a second call shows up as 2.
struct Result {
    std::shared_ptr<RemoteConfigValuesProvider> reader;
    std::optional<RemoteConfigError> error;
    int calls = 0;
};

// Listening on port 0 lets the system pick a free port. The number must be read before close(),
// since a server that is not listening reports 0. With the listener gone, a request to that port
// is refused and gives a network error.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestConfigKit : public QObject {
    Q_OBJECT

    QHttpServer m_server;
    // Zero until initTestCase() has the server listening; configUrl() is of use only after that.
    quint16 m_port = 0;
    int m_requests = 0;
    // One value of each JSON kind the reader has to turn into text, number or flag: string,
    // integer, boolean, fraction, object and null.
    QByteArray m_body =
        R"({"welcome":"hi","limit":5,"flag":true,"ratio":2.5,"nested":{"a":1},"nothing":null})";
    int m_status = 200;
    std::shared_ptr<corekit::UserDefaults> m_storage;
    std::shared_ptr<corekit::TestClock> m_clock;

    // Services made within one test share m_storage, so a later one sees what an earlier one
    // activated. Replacing m_storage first gives a service with no fetched values.
    std::shared_ptr<RemoteConfigService> service(std::optional<QUrl> address) {
        auto s = std::make_shared<RemoteConfigService>(m_storage);
        s->setAddress(std::move(address));
        return s;
    }
    QUrl configUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/config").arg(m_port)); }

    // Turns the callback form into a plain call. The wait ends on the call count and not on the
    // error, because a successful load leaves the error empty.
    Result load(FirebaseRemoteConfig& config) {
        Result result;
        config.loadConfig([&result](auto reader, auto error) {
            result.reader = reader;
            result.error = error;
            ++result.calls;
        });
        // qWaitFor keeps the event loop running, which the server needs in order to answer from
        // this same thread. After 10 seconds it gives up, and the result goes back with a null
        // reader and zero calls.
        if (!QTest::qWaitFor([&result] { return result.calls > 0; }, 10000))
            qWarning("no completion");
        return result;
    }

private Q_SLOTS:
    void initTestCase() {
        // The handler reads m_body and m_status at each request, so a test can change the next
        // answer between two loads.
        m_server.route("/config", [this] {
            ++m_requests;
            return QHttpServerResponse("application/json", m_body,
                                       QHttpServerResponder::StatusCode(m_status));
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
    }

    // Qt Test calls this before each test function and again before each data row, so rows cannot
    // see one another's stored values.
    void init() {
        m_storage = std::make_shared<corekit::UserDefaults>();
        m_clock = std::make_shared<corekit::TestClock>(5000);
        corekit::Clock::install(m_clock);
        m_requests = 0;
        m_status = 200;
    }
    void cleanupTestCase() { corekit::Clock::install(nullptr); }

    // The rows fit a rule that looks only at the start of the text, after spaces: a T or Y in
    // either case, or an optional sign and zeros followed by a digit from 1 to 9. So "007" and
    // "truthy" are true, while "0x1" is false because the x comes before such a digit.
    void boolReadingRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        for (const char* yes :
             {"true", "TRUE", "t", "yes", "Y", "1", "10", "007", "  9", "+1", "-1", "truthy"})
            QTest::newRow(yes) << QString::fromLatin1(yes) << true;
        // The quotes keep the empty and the blank row recognisable in the test output.
        for (const char* no : {"false", "no", "0", "000", "on", "", "  ", "maybe", "-0", "0x1"})
            QTest::newRow(qPrintable(QStringLiteral("'%1'").arg(QLatin1String(no))))
                << QString::fromLatin1(no) << false;
    }
    void boolReadingRule() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(boolReading(text), expected);
    }

    // Text that is no number and numbers beyond 64 bits both read as 0; "1e30" is not clamped to
    // the largest value.
    void longReadingRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("whole") << "42" << qint64(42);
        QTest::newRow("negative") << "-7" << qint64(-7);
        QTest::newRow("fraction cut toward zero") << "2.9" << qint64(2);
        QTest::newRow("negative fraction") << "-2.9" << qint64(-2);
        QTest::newRow("exponent") << "1e3" << qint64(1000);
        // A double would round this to 9223372036854775808, one past the range, so the row passes
        // only if whole numbers are read exactly.
        QTest::newRow("largest") << "9223372036854775807" << std::numeric_limits<qint64>::max();
        QTest::newRow("too large") << "1e30" << qint64(0);
        QTest::newRow("text") << "ten" << qint64(0);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void longReadingRule() {
        QFETCH(QString, text);
        QFETCH(qint64, expected);
        QCOMPARE(longReading(text), expected);
    }

    void plainConstruction() {
        auto s = service(std::nullopt);
        // Set before the config exists, to show that constructing one without a defaults file
        // empties the service's defaults.
        s->setDefaults({{"stale", "x"}});
        FirebaseRemoteConfig config(FirebaseRemoteConfig::defaultCacheExpirationTime, std::nullopt, s);
        // The expiration time given to the config becomes the service's minimum fetch interval, in
        // seconds.
        QCOMPARE(s->minimumFetchInterval(), 3600.0);
        QVERIFY(s->defaults().isEmpty());
        // No address: nothing is fetched and the defaults serve, without an error.
        s->setDefaults({{"greeting", "hello"}, {"count", 3}, {"on", true}});
        const Result result = load(config);
        QVERIFY(!result.error);
        QCOMPARE(result.reader->stringValue("greeting"), QStringLiteral("hello"));
        QCOMPARE(result.reader->longValue("count"), 3);
        QVERIFY(result.reader->boolValue("on"));
        // A key known to neither the fetched values nor the defaults reads as empty text, 0 and
        // false.
        QCOMPARE(result.reader->stringValue("missing"), QString());
        QCOMPARE(result.reader->longValue("missing"), 0);
        QVERIFY(!result.reader->boolValue("missing"));
    }

    void fetchActivatesAndKeeps() {
        auto s = service(configUrl());
        FirebaseRemoteConfig config(3600, std::nullopt, s);
        // "welcome" is also in the server's body, so reading "hi" proves that fetched values win;
        // "onlyDefault" is not, so it proves that defaults fill the gaps.
        s->setDefaults({{"welcome", "default"}, {"onlyDefault", "d"}});
        const Result result = load(config);
        QVERIFY2(!result.error, qPrintable(result.error ? result.error->message : QString()));
        QCOMPARE(m_requests, 1);
        QCOMPARE(result.reader->stringValue("welcome"), QStringLiteral("hi"));
        QCOMPARE(result.reader->longValue("limit"), 5);
        QVERIFY(result.reader->boolValue("flag"));
        // The same value serves both readings: 2.5 is "2.5" as text and 2 as a whole number, cut
        // toward zero. An object comes back as compact JSON, and null as empty text.
        QCOMPARE(result.reader->stringValue("ratio"), QStringLiteral("2.5"));
        QCOMPARE(result.reader->longValue("ratio"), 2);
        QCOMPARE(result.reader->stringValue("nested"), QStringLiteral("{\"a\":1}"));
        QCOMPARE(result.reader->stringValue("onlyDefault"), QStringLiteral("d"));
        QCOMPARE(result.reader->stringValue("nothing"), QString());
        // The activated values outlive the service: a new one over the same store reads them.
        QCOMPARE(FirebaseRemoteConfigValuesProvider(service(std::nullopt)).stringValue("welcome"),
                 QStringLiteral("hi"));
    }

    // Start-up makes the service; its network manager (and with it Qt's proxy set-up) waits for
    // the first request that goes out, and then serves every later one.
    void networkManagerWaitsForTheFirstRequest() {
        auto s = service(configUrl());
        // An interval of 0 lets both loads below go out although the clock stands still, hence two
        // requests through one manager.
        FirebaseRemoteConfig config(0, std::nullopt, s);
        // The search works because the manager is a child object of the service.
        QVERIFY(s->findChildren<QNetworkAccessManager*>().isEmpty());
        QVERIFY(!load(config).error);
        QVERIFY(!load(config).error);
        QCOMPARE(m_requests, 2);
        QCOMPARE(s->findChildren<QNetworkAccessManager*>().size(), 1);
        // Without an address nothing goes out, and nothing is set up.
        auto offline = service(std::nullopt);
        FirebaseRemoteConfig unaddressed(0, std::nullopt, offline);
        QVERIFY(!load(unaddressed).error);
        QVERIFY(offline->findChildren<QNetworkAccessManager*>().isEmpty());
    }

    void minimumFetchInterval() {
        auto s = service(configUrl());
        FirebaseRemoteConfig config(3600, std::nullopt, s);
        QVERIFY(!load(config).error);
        QCOMPARE(m_requests, 1);
        m_body = R"({"welcome":"changed"})";
        // The clock goes from 5000 to 8599, one second short of the 3600 since the fetch. The load
        // is answered from the activated values, so the changed body is not seen and the count
        // stays at 1.
        m_clock->advance(3599);
        const Result cached = load(config);
        QVERIFY(!cached.error);
        QCOMPARE(m_requests, 1);
        QCOMPARE(cached.reader->stringValue("welcome"), QStringLiteral("hi"));
        // Now 3601 seconds have passed since the fetch, so the next load goes out.
        m_clock->advance(2);
        const Result fresh = load(config);
        QCOMPARE(m_requests, 2);
        QCOMPARE(fresh.reader->stringValue("welcome"), QStringLiteral("changed"));
        // init() does not reset the body, and later tests expect the original values.
        m_body = R"({"welcome":"hi","limit":5,"flag":true,"ratio":2.5,"nested":{"a":1},"nothing":null})";
    }

    // Each row fails at a different stage: a 500 status whose body is valid JSON, a body that does
    // not parse, JSON that is an array and not an object, and a refused connection.
    void failuresHandOverAReaderAndTheError_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("code");
        QTest::newRow("server error")
            << 500 << QByteArray("{}") << false << int(RemoteConfigError::Code::httpStatus);
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << false
                                  << int(RemoteConfigError::Code::invalidResponse);
        QTest::newRow("not an object")
            << 200 << QByteArray("[1,2]") << false << int(RemoteConfigError::Code::invalidResponse);
        QTest::newRow("offline") << 200 << QByteArray("{}") << true << int(RemoteConfigError::Code::network);
    }
    void failuresHandOverAReaderAndTheError() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, offline);
        QFETCH(int, code);
        // Values activated by an earlier fetch, then a failing one: the reader keeps serving them.
        auto s = service(configUrl());
        // With an interval of 0 the second load really goes out; a longer one would answer from
        // the cache and hide the failure.
        FirebaseRemoteConfig config(0, std::nullopt, s);
        s->setDefaults({{"welcome", "default"}, {"fallback", "from defaults"}});
        QVERIFY(!load(config).error);
        const QByteArray good = m_body;
        m_status = status;
        m_body = body;
        if (offline)
            s->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1/config").arg(closedPort())));
        m_clock->advance(1);
        const Result failed = load(config);
        // Put back before the checks, because a failing QVERIFY leaves the function at once and
        // later tests would get the bad body.
        m_body = good;
        QVERIFY(failed.error);
        QCOMPARE(int(failed.error->code), code);
        QVERIFY(failed.reader);
        QCOMPARE(failed.reader->stringValue("welcome"), QStringLiteral("hi"));
        QCOMPARE(failed.reader->stringValue("fallback"), QStringLiteral("from defaults"));

        // With nothing ever activated, the defaults serve.
        m_storage = std::make_shared<corekit::UserDefaults>();
        // Made after m_storage was replaced, so this service has no activated values to fall back
        // on.
        auto fresh = service(QUrl(QStringLiteral("http://127.0.0.1:%1/config").arg(closedPort())));
        FirebaseRemoteConfig freshConfig(3600, std::nullopt, fresh);
        fresh->setDefaults({{"welcome", "default"}});
        const Result firstFailure = load(freshConfig);
        QVERIFY(firstFailure.error);
        QCOMPARE(firstFailure.reader->stringValue("welcome"), QStringLiteral("default"));
    }

    void defaultsFromTheMainBundle() {
        const QString file =
            QDir(QCoreApplication::applicationDirPath()).filePath("tst_remote_defaults.plist");
        QVERIFY(corekit::PropertyList::writeFile(
            file, QVariantMap{{"welcome", "from plist"}, {"limit", 9}, {"flag", true}}));
        // The name is given without its extension and is found beside the test program.
        FirebaseRemoteConfig config(3600, QStringLiteral("tst_remote_defaults"), service(std::nullopt));
        // Removing the file straight after construction shows that the constructor has already
        // read it into the service's defaults.
        QFile::remove(file);
        // Built straight on the service with no load, so what it returns can come only from the
        // defaults.
        FirebaseRemoteConfigValuesProvider reader(config.service());
        QCOMPARE(reader.stringValue("welcome"), QStringLiteral("from plist"));
        QCOMPARE(reader.longValue("limit"), 9);
        QVERIFY(reader.boolValue("flag"));
    }

    void onlySecureAddresses() {
        FirebaseRemoteConfig config(3600, std::nullopt, service(QUrl("http://config.example.com/values")));
        const Result result = load(config);
        QVERIFY(result.error);
        QCOMPARE(result.error->code, RemoteConfigError::Code::insecureAddress);
        QVERIFY(result.reader);
    }

    // The completion is always called: released before the reply, with a cancelled error, once.
    void releasedBeforeTheReply() {
        // Declared outside the block because the completion writes to it while the config is being
        // destroyed.
        Result result;
        {
            // The event loop does not run inside this block, so no reply can be handled before the
            // config goes away.
            FirebaseRemoteConfig config(3600, std::nullopt, service(configUrl()));
            config.loadConfig([&result](auto reader, auto error) {
                result.reader = reader;
                result.error = error;
                ++result.calls;
            });
        }
        // Checked before any waiting: the cancelled call has been made by the time the block ends.
        QCOMPARE(result.calls, 1);
        QVERIFY(result.error);
        QCOMPARE(result.error->code, RemoteConfigError::Code::cancelled);
        QVERIFY(result.reader);
        QTest::qWait(300); // a while with nothing to wait for: the reply arrives, nobody is called again
        QCOMPARE(result.calls, 1);
    }

    // Without a callback, loadConfig() returns a task that yields the reader or throws
    // RemoteConfigException.
    void asynchronousForm() {
        FirebaseRemoteConfig config(3600, std::nullopt, service(configUrl()));
        auto reader = QCoro::waitFor(config.loadConfig());
        QCOMPARE(reader->stringValue("welcome"), QStringLiteral("hi"));

        m_storage = std::make_shared<corekit::UserDefaults>(); // nothing fetched yet
        FirebaseRemoteConfig failing(3600, std::nullopt,
                                     service(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()))));
        // QCoro's waitFor does not pass exceptions on: catch inside a coroutine of our own.
        auto attempt = [&failing]() -> QCoro::Task<bool> {
            try {
                co_await failing.loadConfig();
            } catch (const RemoteConfigException& e) {
                co_return e.error().code == RemoteConfigError::Code::network;
            }
            // Reached when nothing was thrown, so a load that succeeds against the closed port
            // fails the test.
            co_return false;
        };
        QVERIFY(QCoro::waitFor(attempt()));
    }
};

// The guiless main makes a QCoreApplication, enough for the event loop, networking and
// applicationDirPath() without a display.
QTEST_GUILESS_MAIN(TestConfigKit)
#include "tst_configkit.moc"
