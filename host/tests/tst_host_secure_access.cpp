#include "host_biometrics.h"
#include "host_config.h"

#include "localizations/locale_id.h"
#include "localizations/localization_scope.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/pin_service.h"

#include <QTest>
#include <channels/messenger.h>
#include <testing/fake_host.h>

using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

class TestHostSecureAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void configFromFile();
    void recoveryServerReachesApp();
    void biometricAnswersReachApp_data();
    void biometricAnswersReachApp();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;
};

void TestHostSecureAccess::initTestCase() {
    diary::LocalizationScope::load(diary::LocaleId::parse(u"en"));
}

void TestHostSecureAccess::init() {
    m_host = std::make_unique<FakeHost>();
    m_host->serve(QStringLiteral("com.oakhollow.diary/logging"));
    m_host->script(QStringLiteral("com.oakhollow.diary/logging"), QStringLiteral("logException"),
                   FakeHost::Answer::with(QCborValue()));
    platform::Messenger::setAppDefault(m_host->appMessenger());
}

void TestHostSecureAccess::cleanup() {
    platform::Messenger::setAppDefault(nullptr);
    m_host.reset();
}

void TestHostSecureAccess::configFromFile() {
    const auto defaults = host::HostConfig::fromFile(m_dir.filePath(QStringLiteral("missing.ini")));
    QCOMPARE(defaults.pinRecoveryServer, QString());
    QCOMPARE(defaults.biometricsEnabled, true);
    QCOMPARE(defaults.biometricAnswer, QStringLiteral("ask"));
    QCOMPARE(defaults.remoteConfigAddress, std::nullopt);
    QCOMPARE(defaults.adsPersonalized, false); // no consent was given
    QCOMPARE(defaults.photoPermission, QStringLiteral("granted"));

    QFile file(m_dir.filePath(QStringLiteral("host.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[secureAccess]\npinRecoveryServer=https://"
               "recovery.example.org\nbiometrics=false\nbiometricAnswer=Cancel\n"
               "[remoteConfig]\naddress=https://config.example.org/values.json\n[ads]\npersonalized=yes\n"
               "[debug]\nplaceholderPictures=http://127.0.0.1:8080\n[photos]\npermission=permanentlyDenied\n");
    file.close();
    const auto config = host::HostConfig::fromFile(file.fileName());
    QCOMPARE(config.pinRecoveryServer, QStringLiteral("https://recovery.example.org"));
    QCOMPARE(config.biometricsEnabled, false);
    QCOMPARE(config.biometricAnswer, QStringLiteral("cancel"));
    QCOMPARE(config.remoteConfigAddress, QUrl(QStringLiteral("https://config.example.org/values.json")));
    QCOMPARE(config.adsPersonalized, true);
    QCOMPARE(config.placeholderPicturesAddress, QStringLiteral("http://127.0.0.1:8080"));
    QCOMPARE(config.photoPermission, QStringLiteral("permanentlyDenied"));
    QVERIFY(config.warnings.isEmpty());

    // Values not taken fall back, each with a warning.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[remoteConfig]\naddress=http://config.example.org\n[ads]\npersonalized=maybe\n"
               "[debug]\nplaceholderPictures=file:///etc/passwd\n[photos]\npermission=denyed\n");
    file.close();
    const auto refused = host::HostConfig::fromFile(file.fileName());
    QCOMPARE(refused.remoteConfigAddress, std::nullopt);
    QCOMPARE(refused.adsPersonalized, false);
    QCOMPARE(refused.placeholderPicturesAddress, QString());
    QCOMPARE(refused.photoPermission, QStringLiteral("granted"));
    QCOMPARE(refused.warnings.size(), 4);
}

void TestHostSecureAccess::recoveryServerReachesApp() {
    host::HostConfig config;
    auto none = host::serveHostConfig(m_host->hostMessenger(), config);
    QCOMPARE(runTask(diary::PinService::baseAddressFromHost()), QString());
    none.reset();

    config.pinRecoveryServer = QStringLiteral("https://recovery.example.org");
    auto channel = host::serveHostConfig(m_host->hostMessenger(), config);
    QCOMPARE(runTask(diary::PinService::baseAddressFromHost()),
             QStringLiteral("https://recovery.example.org"));
}

void TestHostSecureAccess::biometricAnswersReachApp_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("reported");
    QTest::newRow("pass") << true << int(host::HostBiometrics::Answer::Pass) << true << false;
    QTest::newRow("fail") << true << int(host::HostBiometrics::Answer::Fail) << false << false;
    QTest::newRow("cancel") << true << int(host::HostBiometrics::Answer::Cancel) << false << false;
    QTest::newRow("disabled") << false << int(host::HostBiometrics::Answer::Pass) << false << true;
}

void TestHostSecureAccess::biometricAnswersReachApp() {
    QFETCH(bool, enabled);
    QFETCH(int, answer);
    QFETCH(bool, result);
    QFETCH(bool, reported);
    QString reason;
    host::HostBiometrics biometrics(enabled, [&](QString asked) -> QCoro::Task<host::HostBiometrics::Answer> {
        reason = asked;
        co_return static_cast<host::HostBiometrics::Answer>(answer);
    });
    auto channel = biometrics.serve(m_host->hostMessenger());
    QCOMPARE(biometrics.canAuthenticate(), enabled);

    QCOMPARE(runTask(diary::startBiometricAuthenticate()), result);
    if (enabled)
        QCOMPARE(reason, QStringLiteral("Confirm it's you to unlock Penwick"));
    const auto reports = [&] {
        return m_host->calls(QStringLiteral("com.oakhollow.diary/logging"), QStringLiteral("logException"));
    };
    if (reported) {
        QVERIFY(waitUntil([&] { return !reports().isEmpty(); }));
    } else {
        QTest::qWait(20); // a while with nothing to wait for: no report may go out in it
        QVERIFY(reports().isEmpty());
    }
}

QTEST_MAIN(TestHostSecureAccess)
#include "tst_host_secure_access.moc"
