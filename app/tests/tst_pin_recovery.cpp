/*
 * Drives a PIN recovery request through PinService against a local TLS server and a scripted fake
 * host, and compares the bytes sent, the toasts, the analytics event and the failure reports.
 * Certificates, log file and clock are made once for the whole run, while the host and the server
 * are built afresh for each test or data row. Toast texts, Qt messages, host calls and the log
 * file are gathered as the request runs. After each test they are searched for the PIN, the
 * address and the request, before the fakes are taken down, because the search reads the host's
 * recorded calls.
 */
#include "recovery_test_server.h"
#include "config/flavor_config.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/locale_id.h"
#include "localizations/localization_scope.h"
#include "secure_access/custom_error.h"
#include "secure_access/pin_service.h"
#include "secure_access/server_request.h"
#include "service/analytics_service.h"
#include "util/logger.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <testing/fake_host.h>
#include <time/clock.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;
using TestServer = RecoveryTestServer;

namespace {

const QString loggingChannel = QStringLiteral("com.oakhollow.diary/logging");
const QString nativeChannel = QStringLiteral("com.oakhollow.diary/native_interaction");
const QString hostConfigChannel = QStringLiteral("com.oakhollow.diary/host_config");
// The plus and at signs make encoding visible: in the query they have to arrive as "%2B" and
// "%40".
const QString email = QStringLiteral("me+diary@example.com");
// The secret check looks for this as a number of its own, so it must not be a number that the log
// may rightly hold. "2026", for example, would match the fixed clock's date.
const QString pin = QStringLiteral("7395");

// Everything Qt prints while a test runs.
QStringList& capturedMessages() {
    static QStringList messages;
    return messages;
}
// Put back in cleanupTestCase. Until then it is what still prints the messages that captureMessage
// has kept.
QtMessageHandler previousHandler = nullptr;
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    capturedMessages() << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// The log file is shared by all rows and is read whole after each one, so a secret written in one
// row also fails the rows after it.
class TestPinRecovery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void requestOnTheWire();
    void outcomes_data();
    void outcomes();
    void timeLimit();
    void errorKinds();
    void baseAddressFromHost();

private:
    void recover(const QString& base);
    // Fails the test if a text the app wrote down holds the PIN, the e-mail or the request.
    void verifyNothingSecretWasWritten();
    // Looks at the logging channel only; calls on the other two channels are left out.
    QList<QCborValue> hostCalls(const QString& method) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_logFile;
    RecoveryTestCertificates m_certificates;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<TestServer> m_server;
    QStringList m_failToasts, m_successToasts;
};

void TestPinRecovery::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        QSKIP("the openssl command is needed to make the test certificates");
    if (!QSslSocket::supportsSsl())
        QSKIP("Qt has no TLS backend here");
    const QString root = qEnvironmentVariable("DIARY_DATA_DIR", QDir::currentPath());
    QDir().mkpath(root);
    // The X's become a random part, so runs that share a data directory do not meet in the same
    // folder. The parent is made first because QTemporaryDir creates only the last level.
    m_dir = std::make_unique<QTemporaryDir>(root + QStringLiteral("/recovery-XXXXXX"));
    QVERIFY(m_dir->isValid());
    QVERIFY(m_certificates.make(m_dir->path()));

    LocalizationScope::load(LocaleId::parse(u"en"));
    // Non-production failure toasts carry the error text and the stack trace: the most that
    // could leak.
    FlavorConfig::fromHostAnswer(QStringLiteral("dev"));
    AnalyticsService::instance().showStackTraceInFailToast = true;
    m_logFile = m_dir->filePath(QStringLiteral("app.log"));
    resetLoggerForTests();
    assignLogger(std::make_unique<Logger>(true, m_logFile));
    // 21:15:07 is expected back as "09:15:07" in outcomes(), so the report writes the hour on a
    // twelve-hour clock. A morning time could not tell the two forms apart.
    platform::ServiceLocator::instance().registerSingleton<platform::Clock>(
        std::make_shared<platform::FixedClock>(QDateTime(QDate(2026, 3, 5), QTime(21, 15, 7))));
    previousHandler = qInstallMessageHandler(captureMessage);
}

void TestPinRecovery::cleanupTestCase() {
    qInstallMessageHandler(previousHandler);
    platform::ServiceLocator::instance().reset();
    resetLoggerForTests();
}

void TestPinRecovery::init() {
    m_host = std::make_unique<FakeHost>();
    // Only the logging channel is served for every test. requestOnTheWire and baseAddressFromHost
    // add their own, and the latter first needs its channel to be absent.
    m_host->serve(loggingChannel);
    for (const char* method : {"trackEvent", "log", "logException"})
        m_host->script(loggingChannel, QString::fromLatin1(method), FakeHost::Answer::with(QCborValue()));
    platform::Messenger::setAppDefault(m_host->appMessenger());
    m_server = std::make_unique<TestServer>(m_certificates.serverCertificate, m_certificates.serverKey);
    m_failToasts.clear();
    m_successToasts.clear();
    auto& analytics = AnalyticsService::instance();
    // Both presenters capture this object and write to its lists, so cleanup takes them out again.
    analytics.failToastPresenter = [this](const QString& text) { m_failToasts << text; };
    analytics.successToastPresenter = [this](const QString& text, int) { m_successToasts << text; };
    capturedMessages().clear();
}

void TestPinRecovery::cleanup() {
    // Has to come first, as it reads m_host. A failed check in it returns from that function
    // alone, so the teardown below still runs.
    verifyNothingSecretWasWritten();
    // timeLimit may leave early on a failed check, so its manual timers are taken out here and not
    // at its own end.
    platform::TimerSource::install(nullptr);
    PinService::instance().setBaseAddressProvider(nullptr);
    auto& analytics = AnalyticsService::instance();
    analytics.failToastPresenter = nullptr;
    analytics.successToastPresenter = nullptr;
    platform::Messenger::setAppDefault(nullptr);
    m_server.reset();
    m_host.reset();
}

QList<QCborValue> TestPinRecovery::hostCalls(const QString& method) const {
    QList<QCborValue> out;
    for (const auto& call : m_host->calls(loggingChannel, method))
        out << call.arguments;
    return out;
}

void TestPinRecovery::recover(const QString& base) {
    // A lambda coroutine reads its captures from the closure, not from its own frame, so the
    // provider has to stay set until the request has the address.
    PinService::instance().setBaseAddressProvider([base]() -> QCoro::Task<QString> { co_return base; });
    runTask(PinService::instance().recoverPin(email, pin, AppLocalizations::externalStrings()));
    // The event and reports travel over the channel after the toast.
    QVERIFY(waitUntil([&] { return !hostCalls(QStringLiteral("trackEvent")).isEmpty(); }));
}

void TestPinRecovery::verifyNothingSecretWasWritten() {
    QStringList texts = capturedMessages();
    texts << m_failToasts << m_successToasts;
    // Two forms of the same arguments: text is readable in the raw CBOR, but a PIN sent as an
    // integer would show its digits only in the diagnostic notation.
    for (const auto& call : m_host->calls())
        texts << QString::fromUtf8(call.arguments.toCbor()) << call.arguments.toDiagnosticNotation();
    QFile log(m_logFile);
    if (log.open(QIODevice::ReadOnly))
        texts << QString::fromUtf8(log.readAll());
    // The PIN as a number of its own (not digits inside an address or a longer number).
    const QRegularExpression pinAlone(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])").arg(pin));
    for (const auto& text : std::as_const(texts)) {
        QVERIFY2(!pinAlone.match(text).hasMatch(), qPrintable(QStringLiteral("PIN in: ") + text.left(300)));
        for (const char* secret :
             {"me+diary", "me%2Bdiary", "example.com", "recover.php", "password=", "127.0.0.1"})
            QVERIFY2(!text.contains(QLatin1String(secret)),
                     qPrintable(QStringLiteral("%1 in: %2").arg(secret, text.left(300))));
    }
}

void TestPinRecovery::requestOnTheWire() {
    m_host->serve(nativeChannel);
    // The blank and the exclamation mark show the two passes: "1.0 beta!" becomes "1.0%20beta!"
    // and then "1.0%2520beta%21". The first pass leaves the exclamation mark alone.
    m_host->script(nativeChannel, QStringLiteral("getAppVersion"),
                   FakeHost::Answer::with(QStringLiteral("1.0 beta!")));
    recover(m_server->baseAddress());

    QCOMPARE(m_server->requests.size(), 1);
    // App metadata encoded twice (a blank arrives as "%2520"), e-mail and PIN once.
    QCOMPARE(
        m_server->requests.first(),
        QByteArray("GET /glenmoor/recover.php?email=me%2Bdiary%40example.com&password=7395&app_type=diary"
                   "&app_platform=ios&data_version=5&app_version=1.0%2520beta%21 HTTP/1.1"));
}

void TestPinRecovery::outcomes_data() {
    QTest::addColumn<QString>("base"); // "server", "rogue", "closed" or an address
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("success");
    // A key of gen::kTextKeys, not the text itself; outcomes() looks the text up.
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("reachesServer");

    QTest::newRow("marker in a plain body") << "server" << 200 << QByteArray("ok, emailSent.") << true
                                            << "messageSuccessPasswordSentToEmail" << false << true;
    QTest::newRow("200 without marker") << "server" << 200 << QByteArray("{\"result\":\"unknown email\"}")
                                        << false << "messagePasswordRecover" << false << true;
    // The body holds the marker, so this row shows that the status decides before the body is
    // looked at.
    QTest::newRow("HTTP 500") << "server" << 500 << QByteArray("emailSent") << false << "messageFailInternet"
                              << false << true;
    QTest::newRow("redirect is not followed")
        << "server" << 302 << QByteArray() << false << "messageFailInternet" << false << true;
    // The handshake ends before any request is sent, hence a server count of 0. It is the one row
    // that also expects an exception report.
    QTest::newRow("untrusted certificate")
        << "rogue" << 200 << QByteArray("emailSent") << false << "messageHandshakeError" << true << false;
    QTest::newRow("connection refused")
        << "closed" << 200 << QByteArray() << false << "messageFailInternet" << false << false;
    // A computer without a recovery service says so, whatever its connection.
    QTest::newRow("no server configured")
        << "" << 200 << QByteArray() << false << "messageNoRecoveryService" << false << false;
    QTest::newRow("plain http refused")
        << "http" << 200 << QByteArray("emailSent") << false << "messageNoRecoveryService" << false << false;
}

void TestPinRecovery::outcomes() {
    QFETCH(QString, base);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, success);
    QFETCH(QString, toast);
    QFETCH(bool, reported);
    QFETCH(bool, reachesServer);

    // The new server is built before the old one goes, so it has another port. The swap must
    // precede baseAddress() below.
    if (base == QLatin1String("rogue"))
        m_server = std::make_unique<TestServer>(m_certificates.rogueCertificate, m_certificates.rogueKey);
    m_server->status = status;
    m_server->body = body;
    QString address = m_server->baseAddress();
    if (base == QLatin1String("closed")) {
        // Listening makes the system hand out a free port. The probe closes at the end of this
        // block, so nobody listens there when the request is sent.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        address = QStringLiteral("https://127.0.0.1:%1").arg(probe.serverPort());
    } else if (base == QLatin1String("http")) {
        address.replace(QLatin1String("https:"), QLatin1String("http:"));
    } else if (base.isEmpty()) {
        address.clear();
    }

    recover(address);

    const auto texts = AppLocalizations::externalStrings();
    QString expected;
    // The table pairs each key with a pointer to the member function that returns its text. A key
    // that is not in the table leaves expected empty, which the next check catches.
    for (const auto& key : gen::kTextKeys)
        if (QLatin1String(key.key) == toast)
            expected = ((*texts).*key.text)();
    QVERIFY(!expected.isEmpty());
    if (success) {
        QCOMPARE(m_successToasts, QStringList{expected});
        QVERIFY(m_failToasts.isEmpty());
    } else {
        QVERIFY(m_successToasts.isEmpty());
        QVERIFY(!m_failToasts.isEmpty());
        QCOMPARE(m_failToasts.last(), expected); // after the failure report's own toast
        QCOMPARE(m_failToasts.size(), reported ? 2 : 1);
    }
    const auto events = hostCalls(QStringLiteral("trackEvent"));
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().toMap().value(QStringLiteral("name")).toString(),
             QStringLiteral("RecoverPasswordCode"));
    QCOMPARE(
        events.first().toMap().value(QStringLiteral("params")).toMap().value(QStringLiteral("isSuccess")),
        QCborValue(success));

    if (reported) {
        QVERIFY(waitUntil([&] { return !hostCalls(QStringLiteral("logException")).isEmpty(); }));
        const auto logLines = hostCalls(QStringLiteral("log"));
        QCOMPARE(logLines.size(), 1);
        QCOMPARE(logLines.first().toMap().value(QStringLiteral("message")).toString(),
                 QStringLiteral("Current date: 2026-03-05 09:15:07"));
        QVERIFY(hostCalls(QStringLiteral("logException"))
                    .first()
                    .toMap()
                    .value(QStringLiteral("message"))
                    .toString()
                    .contains(QLatin1String("SslHandshakeFailedError")));
    } else {
        QVERIFY(hostCalls(QStringLiteral("log")).isEmpty());
        QVERIFY(hostCalls(QStringLiteral("logException")).isEmpty());
    }
    QCOMPARE(m_server->requests.size(), reachesServer ? 1 : 0);
}

void TestPinRecovery::timeLimit() {
    auto timers = std::make_shared<platform::ManualTimerSource>();
    // Installed before the request starts, so that the request's time limit runs on these timers.
    platform::TimerSource::install(timers);
    m_server->mode = TestServer::Mode::Hang;
    const QString base = m_server->baseAddress();
    PinService::instance().setBaseAddressProvider([base]() -> QCoro::Task<QString> { co_return base; });

    // Kept in a variable and not handed to runTask yet, because the test has to move the time
    // while the request is pending.
    auto task = PinService::instance().recoverPin(email, pin, AppLocalizations::externalStrings());
    QVERIFY(waitUntil([&] { return m_server->requests.size() == 1; }));
    // 44999 ms must bring no toast and one more must bring it, which puts the limit at exactly
    // 45000 ms.
    timers->advance(std::chrono::milliseconds(44999));
    platform::testing::drainEvents(); // nothing to wait for: no toast may come in it
    QVERIFY(m_failToasts.isEmpty());

    timers->advance(std::chrono::milliseconds(1));
    runTask(std::move(task));
    QCOMPARE(m_failToasts, QStringList{AppLocalizations::externalStrings()->messageTimeoutError()});
    QVERIFY(waitUntil([&] { return !hostCalls(QStringLiteral("trackEvent")).isEmpty(); }));
    QVERIFY(hostCalls(QStringLiteral("logException")).isEmpty());
}

// The kinds the request itself fails with, and their texts.
void TestPinRecovery::errorKinds() {
    m_server->status = 503;
    // Goes below PinService, so the exceptions reach the test instead of becoming toasts.
    ServerRequest request(m_server->baseAddress());
    try {
        runTask(request.recoverPinCode(email, pin));
        QFAIL("a 503 reply must fail");
    } catch (const HttpError& error) {
        QCOMPARE(error.statusCode(), 503);
        QCOMPARE(QString::fromStdString(error.what()), QStringLiteral("HttpError: Status code: 503"));
    }
    // The braces matter: with QString() in their place this line would declare a function.
    ServerRequest offline(QString{});
    QVERIFY_THROWS_EXCEPTION(OfflineError, runTask(offline.recoverPinCode(email, pin)));
}

void TestPinRecovery::baseAddressFromHost() {
    // No host setting: none, so the request fails as offline without traffic.
    QCOMPARE(runTask(PinService::baseAddressFromHost()), QString());
    m_host->serve(hostConfigChannel);
    m_host->script(hostConfigChannel, QStringLiteral("getPinRecoveryServerAddress"),
                   FakeHost::Answer::with(QStringLiteral("https://recovery.invalid")));
    QCOMPARE(runTask(PinService::baseAddressFromHost()), QStringLiteral("https://recovery.invalid"));
}

QTEST_GUILESS_MAIN(TestPinRecovery)
#include "tst_pin_recovery.moc"
