// The real secure store against a real keyring. The test runs itself again inside a private
// D-Bus session (dbus-run-session) with a fresh home, and there starts and unlocks its own
// gnome-keyring; the user's keyring is never touched.
#include "secure_access/folder_pin_entry.h"
#include "secure_access/keychain_secure_store.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QProcessEnvironment>
#include <async/spawn.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

#include <csignal>
#include <cstdio>

using namespace diary;
using platform::testing::runTask;

// A secret as the Secret Service passes it: (session, parameters, value, content type).
struct ServiceSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

static QDBusArgument& operator<<(QDBusArgument& argument, const ServiceSecret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

static const QDBusArgument& operator>>(const QDBusArgument& argument, ServiceSecret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(ServiceSecret)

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

// Without a session bus: the store fails with its reason; a folder whose PIN is set does not
// load, one without a PIN loads without one and cannot set one.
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
    const auto model = [&] {
        return std::make_unique<SecureAccessModel>(
            std::make_shared<KeychainSecureStore>(), prefs, [](bool) -> QCoro::Task<void> { co_return; },
            std::make_shared<FolderPinEntry>(dir.path(), [] { return false; }));
    };
    runTask(model()->init());
    try {
        runTask(model()->setPin(QStringLiteral("1234")));
        std::printf("a PIN was set without a store\n");
        return 1;
    } catch (const SecureStoreError& error) {
        std::printf("set: %s\n", error.what());
    }
    runTask(prefs->setBool(QStringLiteral("isPinSet"), true));
    try {
        runTask(model()->init());
        std::printf("model loaded without a store\n");
        return 1;
    } catch (const LockedKeyringError& error) {
        std::printf("model: %s\n", error.what());
    }
    return 0;
}

QDBusInterface secretService() {
    return QDBusInterface(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                          QStringLiteral("org.freedesktop.Secret.Service"), QDBusConnection::sessionBus());
}

QDBusObjectPath defaultCollection() {
    const QDBusReply<QDBusObjectPath> alias =
        secretService().call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    return alias.value();
}

// The keyring daemon is started again under the running app, as a new login or
// `gnome-keyring-daemon --replace` does; the new one knows no session of the old.
bool replaceKeyringDaemon() {
    QProcess keyring;
    keyring.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--replace"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    keyring.write("pw");
    keyring.closeWriteChannel();
    return keyring.waitForFinished(30000) && keyring.exitCode() == 0;
}

// Any process of the session may lock the collection, without a password.
bool lockKeyring() {
    const QDBusMessage locked = secretService().call(
        QStringLiteral("Lock"), QVariant::fromValue(QList<QDBusObjectPath>{defaultCollection()}));
    return locked.type() == QDBusMessage::ReplyMessage;
}

// The keyring daemon ends (a crash, a logout of another session); the next Secret Service
// call starts it again through D-Bus, with the login keyring locked.
bool stopKeyringDaemon() {
    QDBusInterface bus(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"), QDBusConnection::sessionBus());
    const QDBusReply<uint> pid =
        bus.call(QStringLiteral("GetConnectionUnixProcessID"), QStringLiteral("org.freedesktop.secrets"));
    if (!pid.isValid() || ::kill(pid_t(pid.value()), SIGTERM) != 0)
        return false;
    for (int waited = 0; waited < 10000; waited += 50) {
        const QDBusReply<bool> owned =
            bus.call(QStringLiteral("NameHasOwner"), QStringLiteral("org.freedesktop.secrets"));
        if (owned.isValid() && !owned.value())
            return true;
        QThread::msleep(50);
    }
    return false;
}

// What the unlock prompt does when the user types the keyring's password.
bool unlockKeyring() {
    const QDBusMessage opened = secretService().call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                                                     QVariant::fromValue(QDBusVariant(QString())));
    if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2)
        return false;
    const ServiceSecret password{opened.arguments().at(1).value<QDBusObjectPath>(), {}, "pw",
                                 QStringLiteral("text/plain")};
    QDBusInterface gnome(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                         QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
                         QDBusConnection::sessionBus());
    const QDBusMessage unlocked = gnome.call(QStringLiteral("UnlockWithMasterPassword"),
                                             QVariant::fromValue(defaultCollection()), QVariant::fromValue(password));
    return unlocked.type() == QDBusMessage::ReplyMessage;
}

} // namespace

class TestSecureAccessKeychain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void storeWritesReadsAndRemoves();
    void answersWhileTheMainThreadIsBusy();
    void modelMovesPlainPinIntoKeyring();
    void withoutSessionBusTheStoreFails();
    void twoDataFoldersKeepTwoPins();
    void readStartedBeforeTheModel();
    void lockedKeyringRefusesANewPinUntilUnlocked();
    void replacedDaemonIsReachedOnANewSession();
    void lockedKeyringAnswersLocked_data();
    void lockedKeyringAnswersLocked();
    void pinRemovalWaitsForTheKeyring();
    // Last: the collection stays locked.
    void lockedCollectionFailsInit();

private:
    std::shared_ptr<PreferencesServiceImpl> freshPrefs();
    std::unique_ptr<SecureAccessModel> folderModel(const QString& folder,
                                                   std::shared_ptr<PreferencesServiceImpl> prefs);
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

std::unique_ptr<SecureAccessModel>
TestSecureAccessKeychain::folderModel(const QString& folder, std::shared_ptr<PreferencesServiceImpl> prefs) {
    return std::make_unique<SecureAccessModel>(
        std::make_shared<KeychainSecureStore>(), std::move(prefs),
        [](bool) -> QCoro::Task<void> { co_return; },
        std::make_shared<FolderPinEntry>(folder, [] { return false; }));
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

// The keyring's round trips go on while the main thread runs no event loop (as all through
// start-up); the answer then takes one posted event and resumes the caller on its own thread.
void TestSecureAccessKeychain::answersWhileTheMainThreadIsBusy() {
    KeychainSecureStore store;
    runTask(store.write(QStringLiteral("pin"), QStringLiteral("2468")));
    std::optional<QString> found;
    QThread* resumedOn = nullptr;
    const auto reader = [&]() -> QCoro::Task<void> {
        found = co_await store.read(QStringLiteral("pin"));
        resumedOn = QThread::currentThread();
    };
    platform::spawn(reader());
    for (int waited = 0; !resumedOn && waited < 5000; waited += 50) {
        QThread::msleep(50);
        QCoreApplication::sendPostedEvents(); // posted events only: no D-Bus, no timers
    }
    QCOMPARE(resumedOn, QThread::currentThread());
    QCOMPARE(found, std::optional<QString>(QStringLiteral("2468")));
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
    QVERIFY2(output.contains(QLatin1String("model: A PIN protects this diary")), qPrintable(output));
}

void TestSecureAccessKeychain::twoDataFoldersKeepTwoPins() {
    QTemporaryDir first(dataRoot() + QStringLiteral("/folder-XXXXXX"));
    QTemporaryDir second(dataRoot() + QStringLiteral("/folder-XXXXXX"));
    const auto firstPrefs = freshPrefs();
    const auto secondPrefs = freshPrefs();
    runTask(folderModel(first.path(), firstPrefs)->setPin(QStringLiteral("1111")));
    auto b = folderModel(second.path(), secondPrefs);
    runTask(b->init());
    QVERIFY(!b->hasPinDefined()); // a new folder is not locked by the other's PIN
    runTask(b->setPin(QStringLiteral("2222")));

    auto a = folderModel(first.path(), firstPrefs);
    runTask(a->init());
    QCOMPARE(a->pin(), QStringLiteral("1111"));
    b = folderModel(second.path(), secondPrefs);
    runTask(b->init());
    QCOMPARE(b->pin(), QStringLiteral("2222"));

    // Deleting the first folder's data leaves the second's PIN.
    runTask(firstPrefs->clear());
    runTask(a->clear());
    b = folderModel(second.path(), secondPrefs);
    runTask(b->init());
    QCOMPARE(b->pin(), QStringLiteral("2222"));
    runTask(b->clear());
}

// The app's start: the keyring read runs before the models exist; the model made without a
// store takes it, one given its own store and folder reads for itself.
void TestSecureAccessKeychain::readStartedBeforeTheModel() {
    QTemporaryDir appFolder(dataRoot() + QStringLiteral("/app-XXXXXX"));
    QTemporaryDir otherFolder(dataRoot() + QStringLiteral("/folder-XXXXXX"));
    platform::AppPaths::setRoot(appFolder.path());
    const auto noWindow = [](bool) -> QCoro::Task<void> { co_return; };
    const auto prefs = freshPrefs();
    runTask(SecureAccessModel(nullptr, prefs, noWindow).setPin(QStringLiteral("4321")));

    SecureAccessModel::startReadingAppPin();
    SecureAccessModel app(nullptr, prefs, noWindow);
    auto other = folderModel(otherFolder.path(), freshPrefs());
    runTask(app.init());
    runTask(other->init());
    QCOMPARE(app.pin(), QStringLiteral("4321"));
    QVERIFY(!other->hasPinDefined());
    runTask(app.clear());
}

// Setting a PIN while the keyring is locked (its unlock prompt cannot open here, as when the
// user cancels it) fails as a locked keyring; nothing of the PIN is kept, and once the keyring is
// unlocked the same model sets it.
void TestSecureAccessKeychain::lockedKeyringRefusesANewPinUntilUnlocked() {
    QTemporaryDir folder(dataRoot() + QStringLiteral("/folder-XXXXXX"));
    const auto prefs = freshPrefs();
    auto model = folderModel(folder.path(), prefs);
    runTask(model->init());
    QVERIFY(lockKeyring());
    try {
        runTask(model->setPin(QStringLiteral("2580")));
        QFAIL("a PIN was set in a locked keyring");
    } catch (const SecureStoreError& error) {
        std::printf("set: %s\n", error.what());
        QVERIFY(error.isKeyringLocked());
    }
    QVERIFY(!model->hasPinDefined());
    QVERIFY(!prefs->getBool(QStringLiteral("isPinSet")));

    QVERIFY(unlockKeyring());
    runTask(model->setPin(QStringLiteral("2580")));
    QCOMPARE(model->pin(), QStringLiteral("2580"));
    QVERIFY(prefs->getBool(QStringLiteral("isPinSet")));
    auto later = folderModel(folder.path(), prefs);
    runTask(later->init());
    QCOMPARE(later->pin(), QStringLiteral("2580"));
    runTask(later->clear());
}

// Each operation after the daemon was replaced: the store's session went with the old daemon,
// and the operation goes through on a new one instead of failing until the app restarts.
void TestSecureAccessKeychain::replacedDaemonIsReachedOnANewSession() {
    KeychainSecureStore store;
    const QString key = QStringLiteral("pin");
    runTask(store.write(key, QStringLiteral("1111")));
    QVERIFY(replaceKeyringDaemon());
    QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("1111")));
    QVERIFY(replaceKeyringDaemon());
    runTask(store.write(key, QStringLiteral("2222")));
    QVERIFY(replaceKeyringDaemon());
    runTask(store.remove(key));
    QCOMPARE(runTask(store.read(key)), std::optional<QString>());

    // The model's PIN change, as the settings make it.
    QTemporaryDir folder(dataRoot() + QStringLiteral("/folder-XXXXXX"));
    const auto prefs = freshPrefs();
    runTask(folderModel(folder.path(), prefs)->setPin(QStringLiteral("1111")));
    auto model = folderModel(folder.path(), prefs);
    runTask(model->init());
    QVERIFY(replaceKeyringDaemon());
    runTask(model->setPin(QStringLiteral("3333")));
    auto later = folderModel(folder.path(), prefs);
    runTask(later->init());
    QCOMPARE(later->pin(), QStringLiteral("3333"));
    runTask(later->clear());
}

// A locked keyring, whether locked in place or started again locked after its daemon ended,
// answers every call as locked: a read is not "no entry", a delete does not succeed while the
// item stays. Unlocked, the item is there as it was.
void TestSecureAccessKeychain::lockedKeyringAnswersLocked_data() {
    QTest::addColumn<bool>("restarted");
    QTest::newRow("locked through the Secret Service") << false;
    QTest::newRow("daemon ended, started again by D-Bus") << true;
}

void TestSecureAccessKeychain::lockedKeyringAnswersLocked() {
    QFETCH(bool, restarted);
    KeychainSecureStore store;
    const QString key = QStringLiteral("pin-locked");
    const QString absent = QStringLiteral("pin-never-written");
    runTask(store.write(key, QStringLiteral("4242")));
    QVERIFY(restarted ? stopKeyringDaemon() : lockKeyring());

    const auto answer = [](const std::function<void()>& call) -> QString {
        try {
            call();
            return QStringLiteral("answered");
        } catch (const SecureStoreError& error) {
            return error.isKeyringLocked()        ? QStringLiteral("locked")
                   : error.isKeyringUnavailable() ? QStringLiteral("unavailable")
                                                  : QStringLiteral("failed");
        }
    };
    QCOMPARE(answer([&] { runTask(store.read(key)); }), QStringLiteral("locked"));
    QCOMPARE(answer([&] { runTask(store.remove(key)); }), QStringLiteral("locked"));
    // A key the locked keyring does not hold: nothing is left to drop, nothing to give back.
    QCOMPARE(runTask(store.read(absent)), std::optional<QString>());
    runTask(store.remove(absent));

    QVERIFY(unlockKeyring());
    QCOMPARE(runTask(store.read(key)), std::optional<QString>(QStringLiteral("4242")));
    runTask(store.remove(key));
    QCOMPARE(runTask(store.read(key)), std::optional<QString>());
}

// Removing the PIN while the keyring is locked changes nothing: the PIN still locks, its mark and
// recovery e-mail stay, and the next start asks for it with the "Forgot?" link. Unlocked, the
// removal goes through and the next start asks for nothing.
void TestSecureAccessKeychain::pinRemovalWaitsForTheKeyring() {
    QTemporaryDir folder(dataRoot() + QStringLiteral("/folder-XXXXXX"));
    const auto prefs = freshPrefs();
    auto model = folderModel(folder.path(), prefs);
    runTask(model->init());
    runTask(model->setPin(QStringLiteral("8642")));
    runTask(model->setPinRecoveryEmail(QStringLiteral("me@example.org")));
    QVERIFY(stopKeyringDaemon());
    try {
        runTask(model->setPin(QString()));
        QFAIL("the PIN was removed from a locked keyring");
    } catch (const SecureStoreError& error) {
        QVERIFY(error.isKeyringLocked());
    }
    QCOMPARE(model->pin(), QStringLiteral("8642"));
    QVERIFY(prefs->getBool(QStringLiteral("isPinSet")));
    QVERIFY(model->pinRecoveryEmailEnabled());

    QVERIFY(unlockKeyring());
    auto later = folderModel(folder.path(), prefs);
    runTask(later->init());
    QCOMPARE(later->pin(), QStringLiteral("8642"));
    runTask(later->clear());
    QVERIFY(!later->hasPinDefined());
    QVERIFY(!prefs->containsKey(QStringLiteral("isPinSet")));
    auto after = folderModel(folder.path(), prefs);
    runTask(after->init());
    QVERIFY(!after->hasPinDefined());
}

void TestSecureAccessKeychain::lockedCollectionFailsInit() {
    QTemporaryDir folder(dataRoot() + QStringLiteral("/folder-XXXXXX"));
    const auto prefs = freshPrefs();
    runTask(folderModel(folder.path(), prefs)->setPin(QStringLiteral("1357")));

    // Any process of the session may lock the collection, without a password.
    QVERIFY(lockKeyring());

    auto model = folderModel(folder.path(), prefs);
    try {
        runTask(model->init());
        QFAIL("init succeeded on a locked keyring");
    } catch (const LockedKeyringError& error) {
        std::printf("init: %s\n", error.what());
    }
    QVERIFY(!model->hasPinDefined());
    QVERIFY(prefs->getBool(QStringLiteral("isPinSet")));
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
    qDBusRegisterMetaType<ServiceSecret>();
    TestSecureAccessKeychain test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secure_access_keychain.moc"
