// The host's side of the diary lock: its settings, the biometric check it offers (none unless
// fprintd knows a finger of this user; tried against a stand-in fprintd on a private bus that
// the test starts, which also stands for the system bus) and the test device that answers as
// it is told.
#include "fprint_biometrics.h"
#include "host_biometrics.h"
#include "host_channels.h"
#include "host_config.h"

#include "host_channels/native_interaction.h"
#include "localizations/locale_id.h"
#include "localizations/localization_scope.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/pin_service.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <async/spawn.h>
#include <channels/messenger.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>
#include <time/clock.h>

#include <pwd.h>
#include <unistd.h>

using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const QString kFprint = QStringLiteral("net.reactivated.Fprint");
const QString kReader = QStringLiteral("/net/reactivated/Fprint/Device/0");
// Passed straight to authenticate in most tests, but testDeviceAnswersReachApp compares it with
// the reason that startBiometricAuthenticate sends by itself, so it must equal the app's English
// text.
const QString kReason = QStringLiteral("Confirm it's you to unlock Penwick");
const QString kUser = QStringLiteral("alice");

// fprintd's manager, reduced to what the host asks.
class FakeFprintManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.reactivated.Fprint.Manager")
public:
    // False makes GetDefaultDevice answer with the NoSuchDevice error, while the service itself
    // stays on the bus.
    bool hasReader = true;

public Q_SLOTS:
    // Once sendErrorReply has been called, Qt D-Bus ignores the slot's return value, so falling
    // through to the return still gives the caller just the error. The device's slots rely on the
    // same rule.
    QDBusObjectPath GetDefaultDevice() {
        if (!hasReader)
            sendErrorReply(QStringLiteral("net.reactivated.Fprint.Error.NoSuchDevice"), QStringLiteral("No devices available"));
        return QDBusObjectPath(kReader);
    }
};

// One reader: the fingers it knows of `kUser`, one claim at a time, and a check that ends with
// the statuses the test gives for it.
class FakeFprintDevice : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "net.reactivated.Fprint.Device")
public:
    // ListEnrolledFingers and Claim refuse a name other than this one, so a test that runs the
    // host as the real user has to replace it first.
    QString user = kUser;
    QStringList fingers{QStringLiteral("right-index-finger")};
    // Makes Claim fail as if somebody else held the reader. The fingers are still listed, so the
    // check is offered and then ends in an error.
    bool refuseClaim = false;
    // Sent one after the other once a check starts; "gone" takes the service off the bus.
    QStringList statuses;
    // Set by startFprintd and called when VerifyStart's timer reaches the status "gone".
    std::function<void()> goAway;
    // Each slot logs its call before deciding whether to refuse it, so refused calls are counted
    // here as well.
    QStringList calls; // "Claim alice", "VerifyStart any", …
    // Set by a successful Claim and cleared by Release alone; VerifyStop leaves it as it is. A
    // check that stops without releasing therefore blocks the next Claim.
    bool claimed = false;

public Q_SLOTS:
    // An empty list is answered with the NoEnrolledPrints error and not with an empty reply, so
    // the host has to read that error as "no finger". No claim is needed to ask.
    QStringList ListEnrolledFingers(const QString& asked) {
        calls << QStringLiteral("ListEnrolledFingers ") + asked;
        if (asked != user || fingers.isEmpty())
            sendErrorReply(QStringLiteral("net.reactivated.Fprint.Error.NoEnrolledPrints"), QStringLiteral("No prints"));
        return fingers;
    }
    // A second Claim without a Release in between is refused. That is how the test with two checks
    // proves that the first one gave the reader back.
    void Claim(const QString& asked) {
        calls << QStringLiteral("Claim ") + asked;
        if (refuseClaim || claimed || asked != user)
            sendErrorReply(QStringLiteral("net.reactivated.Fprint.Error.AlreadyInUse"), QStringLiteral("Device was already claimed"));
        else
            claimed = true;
    }
    void Release() {
        calls << QStringLiteral("Release");
        claimed = false;
    }
    void VerifyStart(const QString& finger) {
        calls << QStringLiteral("VerifyStart ") + finger;
        if (!claimed)
            sendErrorReply(QStringLiteral("net.reactivated.Fprint.Error.ClaimDevice"), QStringLiteral("Claim the device first"));
        // After the reply, as fprintd sends them.
        const QStringList sent = std::exchange(statuses, {});
        // The zero timer fires after this slot has returned to the event loop, hence after the
        // reply. The list was moved out of statuses above, so one check uses it up and a later
        // VerifyStart sends nothing unless the test fills it again.
        QTimer::singleShot(0, this, [this, sent] {
            for (const QString& status : sent) {
                // Ends the whole list: with {"gone", "verify-match"} the name leaves the bus and
                // the match is not sent, so the host has to notice the loss by itself.
                if (status == QLatin1String("gone")) {
                    goAway();
                    return;
                }
                // Everything but a retry counts as final. {"verify-retry-scan", "verify-match"}
                // goes out as (retry, false) and then (match, true).
                Q_EMIT VerifyStatus(status, status != QLatin1String("verify-retry-scan"));
            }
        });
    }
    void VerifyStop() { calls << QStringLiteral("VerifyStop"); }

Q_SIGNALS:
    void VerifyStatus(const QString& result, bool done);
};

// The test device: a check that answers as the test says. The host never builds one.
class ScriptedBiometrics : public host::HostBiometrics {
public:
    // Pass and Fail become the returned bool, while Cancel is thrown as a platform error, so the
    // two ways of not passing reach the app by different routes.
    enum class Answer { Pass, Fail, Cancel };
    ScriptedBiometrics(bool offered, Answer answer)
        : m_offered(offered)
        , m_answer(answer) {}
    QCoro::Task<bool> canAuthenticate() override { co_return m_offered; }
    // A device that is not offered throws before the reason is recorded, so an empty reasons list
    // shows that no prompt was reached.
    QCoro::Task<bool> authenticate(QString reason) override {
        if (!m_offered)
            throw notAvailable();
        reasons << reason;
        if (m_answer == Answer::Cancel)
            throw platform::PlatformException(QStringLiteral("UserCancel"),
                                              QStringLiteral("Authentication canceled by the user"));
        co_return m_answer == Answer::Pass;
    }
    // One entry for each authentication that got past the offer check, cancelled ones included.
    QStringList reasons;

private:
    bool m_offered;
    Answer m_answer;
};

// What the app hears of the device: offered or not, and an authentication's answer ("pass",
// "fail" or the platform error's code).
struct Heard {
    bool canCheck = false;
    bool supported = false;
    QStringList kinds;
    bool canAuthenticate = false;
    // One string for both outcomes, so a test row can name either a result or an error code such
    // as "NotAvailable" and compare it in one step.
    QString answer;
};

// Talks through the app's default messenger, so the caller must have set it and be serving the
// biometric channel on its other end. Authentication comes last because it uses up the device's
// statuses; it is tried even when the first three answers are no, to show that asking anyway gives
// an error and not a pass.
Heard askAsTheApp() {
    Heard heard;
    heard.canCheck = runTask(diary::BiometricAuthentication::canCheckBiometrics());
    heard.supported = runTask(diary::BiometricAuthentication::isDeviceSupported());
    heard.kinds = runTask(diary::BiometricAuthentication::getAvailableBiometrics());
    try {
        heard.answer = runTask(diary::BiometricAuthentication::authenticate(kReason, QString(), QString()))
                           ? QStringLiteral("pass")
                           : QStringLiteral("fail");
    } catch (const platform::PlatformException& e) {
        heard.answer = e.code;
    }
    return heard;
}

} // namespace

class TestHostSecureAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void configFromFile();
    void recoveryServerReachesApp();
    void defaultHostOffersNoCheckAnyoneCanPass_data();
    void defaultHostOffersNoCheckAnyoneCanPass();
    void fprintdDecides_data();
    void fprintdDecides();
    void aCheckWithoutAFingerLetsTheReaderGo_data();
    void aCheckWithoutAFingerLetsTheReaderGo();
    void testDeviceAnswersReachApp_data();
    void testDeviceAnswersReachApp();

private:
    // The stand-in fprintd on the private bus, under its name.
    void startFprintd();
    // Holds the app's data root in "data" and the files of configFromFile beside it, so the
    // host.ini written by that test is not the one a HostChannels finds under the root.
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;
    QProcess m_bus;
    // Stays empty when dbus-daemon is not installed; otherwise it is the address printed by the
    // daemon, used for both the service's and the client's connection.
    QString m_busAddress;
    // The bus connection refers to this object and to m_device while they are registered, so
    // cleanup unregisters both before it destroys them.
    std::unique_ptr<FakeFprintManager> m_manager;
    std::unique_ptr<FakeFprintDevice> m_device;
};

void TestHostSecureAccess::initTestCase() {
    // The prompt is localized; with English loaded it can be compared with kReason.
    diary::LocalizationScope::load(diary::LocaleId::parse(u"en"));
    platform::AppPaths::setRoot(m_dir.filePath(QStringLiteral("data")));
    // The system bus of this process is the test's own (or none): a fingerprint reader of the
    // machine that runs the tests plays no part. Set before the first use of the system bus.
    if (!QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
        // With --nofork the daemon stays the direct child of m_bus, so killing m_bus ends it.
        // --print-address=1 writes the address to standard output, where the next lines wait for
        // it and read it.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        QVERIFY(waitUntil([&] { return m_bus.canReadLine(); }, 5000));
        m_busAddress = QString::fromUtf8(m_bus.readLine().trimmed());
        // libdbus takes the system bus address from this variable, so code that opens the system
        // bus in this process reaches the private daemon.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", m_busAddress.toUtf8());
    } else {
        // No socket exists at this path, so opening the system bus fails at once and the host
        // behaves as on a machine without fprintd.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + QFile::encodeName(m_dir.filePath(QStringLiteral("no-bus"))));
    }
}

void TestHostSecureAccess::cleanupTestCase() {
    // The process was not started when dbus-daemon is missing. Waiting after the kill keeps
    // QProcess from being destroyed while its child still runs.
    if (m_bus.state() != QProcess::NotRunning) {
        m_bus.kill();
        m_bus.waitForFinished();
    }
}

void TestHostSecureAccess::init() {
    m_host = std::make_unique<FakeHost>();
    m_host->serve(QStringLiteral("com.oakhollow.diary/logging"));
    // The app reports failures over this channel. A scripted answer lets such a report complete,
    // and the recorded calls are what testDeviceAnswersReachApp counts.
    m_host->script(QStringLiteral("com.oakhollow.diary/logging"), QStringLiteral("logException"),
                   FakeHost::Answer::with(QCborValue()));
    platform::Messenger::setAppDefault(m_host->appMessenger());
}

void TestHostSecureAccess::cleanup() {
    // The default is a bare pointer into m_host, so it has to be cleared before the host is
    // destroyed.
    platform::Messenger::setAppDefault(nullptr);
    m_host.reset();
    // Looks the connection up by name. In tests that did not call startFprintd it may not exist,
    // and isConnected is then false. It is left open here, and a later connectToBus with the same
    // name gets the same connection back.
    if (QDBusConnection server(QStringLiteral("fprintd")); server.isConnected()) {
        server.unregisterService(kFprint);
        server.unregisterObject(QStringLiteral("/net/reactivated/Fprint/Manager"));
        server.unregisterObject(kReader);
    }
    m_manager.reset();
    m_device.reset();
    // Takes out the manual timers of the patience test, which would otherwise stand still for the
    // tests that follow.
    platform::TimerSource::install(nullptr);
    // A host.ini left by one data row would be read by the next, among them the row that expects
    // no settings at all.
    QFile::remove(QDir(platform::AppPaths::root()).filePath(QStringLiteral("host.ini")));
}

void TestHostSecureAccess::startFprintd() {
    if (m_busAddress.isEmpty())
        QSKIP("dbus-daemon is not installed (package dbus): the fprintd stand-in needs a bus");
    // On a connection of its own, as the service's would be.
    QDBusConnection server = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("fprintd"));
    QVERIFY(server.isConnected());
    m_manager = std::make_unique<FakeFprintManager>();
    m_device = std::make_unique<FakeFprintDevice>();
    // Gives up just the name. The connection and its objects stay, so clients see the service lose
    // its owner, as they would if the daemon had quit.
    m_device->goAway = [] { QDBusConnection(QStringLiteral("fprintd")).unregisterService(kFprint); };
    QVERIFY(server.registerObject(QStringLiteral("/net/reactivated/Fprint/Manager"), m_manager.get(),
                                  QDBusConnection::ExportAllSlots));
    // The device needs its signals exported as well: without ExportAllSignals the VerifyStatus
    // signal would not leave this process and each check would wait for nothing.
    QVERIFY(server.registerObject(kReader, m_device.get(),
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    // The name comes last, so a client that sees the service appear finds both objects already in
    // place.
    QVERIFY(server.registerService(kFprint));
}

void TestHostSecureAccess::configFromFile() {
    // A file that does not exist is no error: each setting takes its default, and the photo
    // permission starts as granted.
    const auto defaults = host::HostConfig::fromFile(m_dir.filePath(QStringLiteral("missing.ini")));
    QCOMPARE(defaults.pinRecoveryServer, QString());
    QCOMPARE(defaults.remoteConfigAddress, std::nullopt);
    QCOMPARE(defaults.adsPersonalized, false); // no consent was given
    QCOMPARE(defaults.photoPermission, QStringLiteral("granted"));

    QFile file(m_dir.filePath(QStringLiteral("host.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[secureAccess]\npinRecoveryServer=https://recovery.example.org\n"
               "[remoteConfig]\naddress=https://config.example.org/values.json\n[ads]\npersonalized=yes\n"
               "[debug]\nplaceholderPictures=http://127.0.0.1:8080\n[photos]\npermission=permanentlyDenied\n");
    // QFile buffers what is written, so the file is closed before fromFile opens it by name. The
    // two later rewrites do the same.
    file.close();
    const auto config = host::HostConfig::fromFile(file.fileName());
    QCOMPARE(config.pinRecoveryServer, QStringLiteral("https://recovery.example.org"));
    QCOMPARE(config.remoteConfigAddress, QUrl(QStringLiteral("https://config.example.org/values.json")));
    QCOMPARE(config.adsPersonalized, true);
    QCOMPARE(config.placeholderPicturesAddress, QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(config.photoPermission, QStringLiteral("permanentlyDenied"));
    QVERIFY(config.warnings.isEmpty());

    // Values not taken fall back, each with a warning.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // One bad value for each of four settings: a remote address without https, a word that is
    // neither yes nor no, a picture address that is not http, and a misspelled permission. That
    // makes the four warnings counted below.
    file.write("[remoteConfig]\naddress=http://config.example.org\n[ads]\npersonalized=maybe\n"
               "[debug]\nplaceholderPictures=file:///etc/passwd\n[photos]\npermission=denyed\n");
    file.close();
    const auto refused = host::HostConfig::fromFile(file.fileName());
    QCOMPARE(refused.remoteConfigAddress, std::nullopt);
    QCOMPARE(refused.adsPersonalized, false);
    QCOMPARE(refused.placeholderPicturesAddress, QString());
    QCOMPARE(refused.photoPermission, QStringLiteral("granted"));
    QCOMPARE(refused.warnings.size(), 4);

    // The biometric stand-in's keys of earlier versions: one line says they are not used.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The recovery server shares its section with the two old keys, which shows that they are
    // passed over without losing the settings beside them.
    file.write("[secureAccess]\nbiometrics=true\nbiometricAnswer=pass\npinRecoveryServer=https://recovery.example.org\n");
    file.close();
    const auto old = host::HostConfig::fromFile(file.fileName());
    QCOMPARE(old.pinRecoveryServer, QStringLiteral("https://recovery.example.org"));
    // Both old keys are named in a single warning, each with its value, so the count is one and
    // not two.
    QCOMPARE(old.warnings.size(), 1);
    QVERIFY2(old.warnings.first().contains(QLatin1String("secureAccess/biometrics=true, "
                                                         "secureAccess/biometricAnswer=pass are no longer used")),
             qPrintable(old.warnings.first()));
}

void TestHostSecureAccess::recoveryServerReachesApp() {
    host::HostConfig config;
    auto none = host::serveHostConfig(m_host->hostMessenger(), config);
    // An unset server reaches the app as an empty string and not as an error.
    QCOMPARE(runTask(diary::PinService::baseAddressFromHost()), QString());
    // The first channel is let go before another is served on the same messenger, so the second
    // answer can come from the new one alone.
    none.reset();

    config.pinRecoveryServer = QStringLiteral("https://recovery.example.org");
    auto channel = host::serveHostConfig(m_host->hostMessenger(), config);
    QCOMPARE(runTask(diary::PinService::baseAddressFromHost()),
             QStringLiteral("https://recovery.example.org"));
}

void TestHostSecureAccess::defaultHostOffersNoCheckAnyoneCanPass_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("fprintd"); // with a finger of this user enrolled
    QTest::newRow("nothing set") << QByteArray() << false;
    QTest::newRow("old host.ini asking for a pass")
        << QByteArray("[secureAccess]\nbiometrics=true\nbiometricAnswer=pass\n") << false;
    QTest::newRow("old host.ini asking the user") << QByteArray("[secureAccess]\nbiometrics=on\nbiometricAnswer=ask\n")
                                                  << false;
    QTest::newRow("fprintd knows a finger") << QByteArray("[secureAccess]\nbiometricAnswer=pass\n") << true;
}

// The host as it ships: a check is offered only where fprintd knows a finger of this user,
// and nothing in host.ini lets an authentication pass without one.
void TestHostSecureAccess::defaultHostOffersNoCheckAnyoneCanPass() {
    QFETCH(QByteArray, ini);
    QFETCH(bool, fprintd);
    if (fprintd) {
        startFprintd();
        // Enrolled for the user the host runs as.
        m_device->user = QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name);
        // Set before the host is asked, because VerifyStart takes the list as it is at that
        // moment.
        m_device->statuses = QStringList{QStringLiteral("verify-no-match")};
    }
    if (!ini.isEmpty()) {
        QDir().mkpath(platform::AppPaths::root());
        // The file is a local of this block, so its destructor flushes and closes it before
        // HostChannels is built and reads the settings.
        QFile file(QDir(platform::AppPaths::root()).filePath(QStringLiteral("host.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    // Here the real HostChannels answers in place of FakeHost, so the app's default messenger is
    // moved to this pair for the questions.
    platform::MessengerPair messengers;
    platform::Messenger::setAppDefault(messengers.app.get());
    host::HostChannels channels(messengers.host.get(), host::HostOptions());
    const Heard heard = askAsTheApp();
    // The app has a second way to ask, over its own channel; it must agree with what the biometric
    // channel said.
    const bool canAuthenticate = runTask(diary::NativeInteraction::instance().canAuthenticateWithBiometric());
    // Put back before the checks: a failing QCOMPARE returns at once, and the default must not be
    // left pointing into the local pair.
    platform::Messenger::setAppDefault(m_host->appMessenger());

    QCOMPARE(heard.canCheck, fprintd);
    QCOMPARE(heard.supported, fprintd);
    QCOMPARE(heard.kinds, fprintd ? QStringList{QStringLiteral("fingerprint")} : QStringList());
    QCOMPARE(canAuthenticate, fprintd);
    // With the reader the check runs and does not match; without it authentication throws, and the
    // text is the error's code.
    QCOMPARE(heard.answer, fprintd ? QStringLiteral("fail") : QStringLiteral("NotAvailable"));
    if (!ini.isEmpty())
        QVERIFY(channels.config().warnings.join(u'\n').contains(QLatin1String("no longer used")));
}

void TestHostSecureAccess::fprintdDecides_data() {
    QTest::addColumn<bool>("service");
    QTest::addColumn<bool>("reader");
    QTest::addColumn<QStringList>("fingers");
    QTest::addColumn<bool>("refuseClaim");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("answer");
    const QStringList finger{QStringLiteral("right-index-finger")};
    // Turns plain literals into a QStringList, so each row below can write its statuses inline.
    const auto s = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* item : list)
            out << QString::fromLatin1(item);
        return out;
    };
    // The retry comes first to show that a status that is not final keeps the check going until
    // the match.
    QTest::newRow("match") << true << true << finger << false << s({"verify-retry-scan", "verify-match"}) << true
                           << "pass";
    QTest::newRow("no match") << true << true << finger << false << s({"verify-no-match"}) << true << "fail";
    // The statuses hold a match on purpose, here and in the other rows that are not offered: if
    // the host started a check after all, the answer would be "pass" and the row would fail.
    QTest::newRow("no finger enrolled") << true << true << QStringList() << false << s({"verify-match"}) << false
                                        << "NotAvailable";
    QTest::newRow("no reader") << true << false << finger << false << s({"verify-match"}) << false << "NotAvailable";
    QTest::newRow("no fprintd") << false << true << finger << false << s({"verify-match"}) << false << "NotAvailable";
    // Offered is true although the claim fails, because listing the fingers needs no claim. The
    // trouble shows up only at authentication, as an error.
    QTest::newRow("reader in use") << true << true << finger << true << s({"verify-match"}) << true
                                   << "BiometricError";
    QTest::newRow("reader unplugged") << true << true << finger << false << s({"verify-disconnected"}) << true
                                      << "BiometricError";
    QTest::newRow("unknown error") << true << true << finger << false << s({"verify-unknown-error"}) << true
                                   << "BiometricError";
    // Offered, since the service is still there when the app asks, and lost only after
    // VerifyStart. The match behind "gone" would turn a wrongly continued check into a pass.
    QTest::newRow("fprintd gone during the check") << true << true << finger << false << s({"gone", "verify-match"})
                                                   << true << "BiometricError";
}

// Offered only where fprintd answers with a finger of this user; passed only on a match;
// anything broken on the way is an error, never a pass.
void TestHostSecureAccess::fprintdDecides() {
    QFETCH(bool, service);
    QFETCH(bool, reader);
    QFETCH(QStringList, fingers);
    QFETCH(bool, refuseClaim);
    QFETCH(QStringList, statuses);
    QFETCH(bool, offered);
    QFETCH(QString, answer);
    startFprintd();
    if (!service)
        QDBusConnection(QStringLiteral("fprintd")).unregisterService(kFprint);
    m_manager->hasReader = reader;
    m_device->fingers = fingers;
    m_device->refuseClaim = refuseClaim;
    // A connection separate from the service's, so calls and signals really cross the bus. It is
    // also not the system bus: FprintBiometrics takes whatever connection the function it is given
    // returns.
    QDBusConnection client = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("client"));
    QStringList prompts;
    host::FprintBiometrics biometrics([client] { return client; }, kUser,
                                      [&](const QString& reason) { prompts << reason; });
    // The returned channel has to live as long as the app asks, so it is kept to the end of the
    // test.
    auto channel = biometrics.serve(m_host->hostMessenger());
    // Asked again before each answer, so the statuses are those of the check.
    m_device->statuses = statuses;

    const Heard heard = askAsTheApp();
    QCOMPARE(heard.canCheck, offered);
    QCOMPARE(heard.supported, offered);
    QCOMPARE(heard.kinds, offered ? QStringList{QStringLiteral("fingerprint")} : QStringList());
    QCOMPARE(heard.answer, answer);
    // Asked once more after the check. For "gone" the first answer was yes and this one is no,
    // because the name has left the bus meanwhile. The local statuses still hold the row's list;
    // the device's copy has been used up.
    QCOMPARE(runTask(biometrics.canAuthenticate()), offered && statuses.first() != QLatin1String("gone"));

    // A claimed reader is let go, however the check ended.
    const QStringList& calls = m_device->calls;
    // Rows in which nothing was claimed, or in which the service vanished before it could be told,
    // have no release to look for.
    if (offered && !refuseClaim && service && statuses.first() != QLatin1String("gone")) {
        // The app may have its answer before the Release call arrives, so the log is awaited;
        // calls is a reference and sees new entries.
        QVERIFY(waitUntil([&] { return calls.contains(QStringLiteral("Release")); }));
        const qsizetype claim = calls.indexOf(QStringLiteral("Claim alice"));
        QVERIFY(claim >= 0);
        // Four entries from the first claim on, in this exact order: the check is stopped before
        // the reader is released, and nothing comes between them.
        QCOMPARE(calls.mid(claim, 4), (QStringList{QStringLiteral("Claim alice"), QStringLiteral("VerifyStart any"),
                                                   QStringLiteral("VerifyStop"), QStringLiteral("Release")}));
        QCOMPARE(m_device->claimed, false);
        // One prompt for each check: a retry scan does not ask the user again.
        QCOMPARE(prompts, QStringList{kReason});
    }
    if (!offered)
        QVERIFY(!calls.join(u'\n').contains(QLatin1String("Claim")));
}

void TestHostSecureAccess::aCheckWithoutAFingerLetsTheReaderGo_data() {
    QTest::addColumn<bool>("secondCheck"); // else the time runs out
    QTest::newRow("no finger in time") << false;
    QTest::newRow("a new check starts") << true;
}

// A check nobody finishes (the PIN was typed instead) does not hold the reader: it ends as not
// passed when its time is up or when the next check starts, and the next one can claim it.
void TestHostSecureAccess::aCheckWithoutAFingerLetsTheReaderGo() {
    QFETCH(bool, secondCheck);
    startFprintd();
    // Time stands still until the test advances it, so the whole patience can pass without
    // waiting. Installed before the check starts, so that its timeout is set on these timers.
    auto timers = std::make_shared<platform::ManualTimerSource>();
    platform::TimerSource::install(timers);
    QDBusConnection client = QDBusConnection::connectToBus(m_busAddress, QStringLiteral("client"));
    host::FprintBiometrics biometrics([client] { return client; }, kUser);
    auto channel = biometrics.serve(m_host->hostMessenger());

    std::optional<bool> first;
    // The pointer is a parameter and not a capture: a parameter is copied into the coroutine's
    // frame, while the lambda and its captures are gone once this statement ends, long before the
    // check does.
    platform::spawn([](std::optional<bool>* first) -> QCoro::Task<void> {
        *first = co_await diary::BiometricAuthentication::authenticate(kReason, QString(), QString());
    }(&first));
    // From here on the first check holds the reader. It took an empty status list, so no result
    // will come to end it.
    QVERIFY(waitUntil([&] { return m_device->calls.contains(QStringLiteral("VerifyStart any")); }));
    QVERIFY(!first);
    if (secondCheck) {
        // Filled only after the first VerifyStart, or the first check would have received this
        // match.
        m_device->statuses = QStringList{QStringLiteral("verify-match")};
        QVERIFY(runTask(diary::BiometricAuthentication::authenticate(kReason, QString(), QString())));
        // Refused claims are logged too, so exactly two means the second check got the reader at
        // its first try, after the first had released it.
        QCOMPARE(m_device->calls.count(QStringLiteral("Claim alice")), 2);
    } else {
        // One millisecond short of the limit the check must still be open; the last millisecond
        // below ends it. This pins the limit to exactly patience.
        timers->advance(host::FprintBiometrics::patience - std::chrono::milliseconds(1));
        platform::testing::drainEvents();
        QVERIFY(!first);
        timers->advance(std::chrono::milliseconds(1));
    }
    QVERIFY(waitUntil([&] { return first.has_value(); }));
    // The abandoned check ends with false. Had it thrown, first would have stayed empty and the
    // wait above would have failed.
    QCOMPARE(*first, false);
    QVERIFY(waitUntil([&] { return !m_device->claimed; }));
    // One release for each claim: two when a second check ran, one when the time ran out.
    QCOMPARE(m_device->calls.count(QStringLiteral("Release")), secondCheck ? 2 : 1);
}

void TestHostSecureAccess::testDeviceAnswersReachApp_data() {
    QTest::addColumn<bool>("offered");
    // Stored as int and cast back in the test, so the enum needs no registration as a metatype.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("reported");
    QTest::newRow("pass") << true << int(ScriptedBiometrics::Answer::Pass) << true << false;
    QTest::newRow("fail") << true << int(ScriptedBiometrics::Answer::Fail) << false << false;
    // Cancelling is the user's choice: the app gets false and logs nothing, although the host sent
    // an error. Only the row without a device expects a report.
    QTest::newRow("cancel") << true << int(ScriptedBiometrics::Answer::Cancel) << false << false;
    QTest::newRow("not offered") << false << int(ScriptedBiometrics::Answer::Pass) << false << true;
}

// The app's prompt and its handling of each answer, through the channel.
void TestHostSecureAccess::testDeviceAnswersReachApp() {
    QFETCH(bool, offered);
    QFETCH(int, answer);
    QFETCH(bool, result);
    QFETCH(bool, reported);
    ScriptedBiometrics biometrics(offered, static_cast<ScriptedBiometrics::Answer>(answer));
    auto channel = biometrics.serve(m_host->hostMessenger());
    QCOMPARE(runTask(diary::BiometricAuthentication::canCheckBiometrics()), offered);

    // The app's own entry point turns each outcome into a bool, so a cancel and a missing device
    // both come back as false instead of throwing.
    QCOMPARE(runTask(diary::startBiometricAuthenticate()), result);
    QCOMPARE(biometrics.reasons, offered ? QStringList{kReason} : QStringList());
    const auto reports = [&] {
        return m_host->calls(QStringLiteral("com.oakhollow.diary/logging"), QStringLiteral("logException"));
    };
    if (reported) {
        // The report is sent apart from the result and may arrive after it, so it is awaited.
        QVERIFY(waitUntil([&] { return !reports().isEmpty(); }));
    } else {
        QTest::qWait(20); // a while with nothing to wait for: no report may go out in it
        QVERIFY(reports().isEmpty());
    }
}

// The moc file is included below because the Q_OBJECT classes are defined in this .cpp; their
// meta-objects have to be compiled together with them.
QTEST_MAIN(TestHostSecureAccess)
#include "tst_host_secure_access.moc"
