// The real secure store against a real keyring. The test runs itself again inside a private
// D-Bus session (dbus-run-session) with a fresh home, and there starts and unlocks its own
// gnome-keyring; the user's keyring is never touched.
#include "secure_access/keychain_secure_store.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

#include <cstdio>

using namespace diary;
using platform::testing::runTask;

namespace {

const char* sessionFlag = "PENWICK_KEYRING_SESSION";
const QString noBusProbe = QStringLiteral("--no-bus-probe");

bool haveTools() {
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty();
}

QString dataRoot() {
    const QString root =
        qEnvironmentVariable("DIARY_DATA_DIR", QDir::currentPath() + QStringLiteral("/keyring-test"));
    QDir().mkpath(root);
    return root;
}

// Without a session bus: the store must fail with its reason, and the model must not load.
int runNoBusProbe() {
    try {
        const auto value = runTask(KeychainSecureStore().read(QStringLiteral("pin")));
        std::printf("read answered %s\n", value ? "a value" : "nothing");
        return 1;
    } catch (const SecureStoreError& error) {
        std::printf("store: %s\n", error.what());
    }
    QTemporaryDir dir(dataRoot() + QStringLiteral("/nobus-XXXXXX"));
    auto prefs = std::make_shared<PreferencesServiceImpl>(
        std::make_shared<platform::KeyValueStore>(dir.filePath(QStringLiteral("prefs.json"))));
    SecureAccessModel model(std::make_shared<KeychainSecureStore>(), prefs,
                            [](bool) -> QCoro::Task<void> { co_return; });
    try {
        runTask(model.init());
        std::printf("model loaded without a store\n");
        return 1;
    } catch (const SecureStoreError& error) {
        std::printf("model: %s\n", error.what());
    }
    return 0;
}

} // namespace

class TestSecureAccessKeychain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void storeWritesReadsAndRemoves();
    void modelMovesPlainPinIntoKeyring();
    void withoutSessionBusTheStoreFails();

private:
    std::shared_ptr<PreferencesServiceImpl> freshPrefs();
    QTemporaryDir m_dir{dataRoot() + QStringLiteral("/prefs-XXXXXX")};
    int m_prefsCount = 0;
};

void TestSecureAccessKeychain::initTestCase() {
    if (!haveTools())
        QSKIP("dbus-run-session and gnome-keyring-daemon are needed (packages dbus, gnome-keyring)");
    if (!qEnvironmentVariableIsSet(sessionFlag))
        QSKIP("the private keyring session did not start");
}

void TestSecureAccessKeychain::init() {
    runTask(KeychainSecureStore().remove(QStringLiteral("pin")));
}

std::shared_ptr<PreferencesServiceImpl> TestSecureAccessKeychain::freshPrefs() {
    return std::make_shared<PreferencesServiceImpl>(std::make_shared<platform::KeyValueStore>(
        m_dir.filePath(QStringLiteral("prefs-%1.json").arg(++m_prefsCount))));
}

void TestSecureAccessKeychain::storeWritesReadsAndRemoves() {
    KeychainSecureStore store;
    const QString key = QStringLiteral("pin");
    QCOMPARE(runTask(store.read(key)), std::optional<QString>());
    runTask(store.write(key, QStringLiteral("1234")));
    QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("1234")));
    runTask(store.write(key, QStringLiteral("5678")));
    QCOMPARE(runTask(KeychainSecureStore().read(key)), std::optional<QString>(QStringLiteral("5678")));
    runTask(store.remove(key));
    QCOMPARE(runTask(store.read(key)), std::optional<QString>());
    runTask(store.remove(key)); // removing what is not there succeeds
}

void TestSecureAccessKeychain::modelMovesPlainPinIntoKeyring() {
    auto prefs = freshPrefs();
    runTask(prefs->setString(QStringLiteral("pin"), QStringLiteral("4321")));
    const auto noWindow = [](bool) -> QCoro::Task<void> { co_return; };
    {
        SecureAccessModel model(std::make_shared<KeychainSecureStore>(), prefs, noWindow);
        runTask(model.init());
        QCOMPARE(model.pin(), QStringLiteral("4321"));
        QVERIFY(!prefs->containsKey(QStringLiteral("pin")));
    }
    // A later start finds it in the keyring alone.
    SecureAccessModel later(std::make_shared<KeychainSecureStore>(), prefs, noWindow);
    runTask(later.init());
    QCOMPARE(later.pin(), QStringLiteral("4321"));
    runTask(later.clear());
    QCOMPARE(runTask(KeychainSecureStore().read(QStringLiteral("pin"))), std::optional<QString>());
}

void TestSecureAccessKeychain::withoutSessionBusTheStoreFails() {
    QTemporaryDir dir(dataRoot() + QStringLiteral("/nobus-XXXXXX"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("none")));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationFilePath(), {noBusProbe});
    QVERIFY(probe.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput());
    QVERIFY2(probe.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("store: Secure store unavailable")), qPrintable(output));
}

// Runs the tests inside a private session bus with an unlocked keyring of their own.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(noBusProbe))
        return runNoBusProbe();

    if (haveTools() && !qEnvironmentVariableIsSet(sessionFlag)) {
        QTemporaryDir session(dataRoot() + QStringLiteral("/session-XXXXXX"));
        QDir(session.path()).mkpath(QStringLiteral("home"));
        QDir(session.path()).mkpath(QStringLiteral("run"));
        QFile::setPermissions(session.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), session.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), session.filePath(QStringLiteral("run")));
        env.insert(QString::fromLatin1(sessionFlag), QStringLiteral("1"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        QProcess inner;
        inner.setProcessEnvironment(env);
        inner.setProcessChannelMode(QProcess::ForwardedChannels);
        arguments.removeFirst();
        inner.start(QStringLiteral("dbus-run-session"),
                    QStringList{QStringLiteral("--"), QCoreApplication::applicationFilePath()} + arguments);
        if (!inner.waitForFinished(-1) || inner.exitStatus() != QProcess::NormalExit)
            return 1;
        return inner.exitCode();
    }

    if (qEnvironmentVariableIsSet(sessionFlag)) {
        QProcess keyring;
        keyring.start(QStringLiteral("gnome-keyring-daemon"),
                      {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        keyring.write("pw");
        keyring.closeWriteChannel();
        if (!keyring.waitForFinished(30000) || keyring.exitCode() != 0) {
            std::fprintf(stderr, "gnome-keyring-daemon did not start: %s\n",
                         keyring.readAllStandardError().constData());
            return 1;
        }
    }
    TestSecureAccessKeychain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secure_access_keychain.moc"
