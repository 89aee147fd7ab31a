// Setting, changing and removing the PIN, killed before each of their writes (the settings'
// and the keyring's), then started again: the owner's PIN is asked for, or the diary opens and
// says why; never a refusal for good, never a diary opened without the PIN the keyring holds.
#include "secure_access/folder_pin_entry.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>
#include <unistd.h>

using namespace diary;
using platform::testing::runTask;

namespace {

const QString markKey = QStringLiteral("isPinSet");
const QString oldPin = QStringLiteral("1357");
const QString newPin = QStringLiteral("2468");

// Writes counted across both stores; the child kills itself before the one it was given.
int writesBefore = 0;
int killAt = 0;
void writing() {
    if (killAt > 0 && ++writesBefore == killAt)
        ::kill(::getpid(), SIGKILL);
}

// A keyring the kill cannot reach: a file of its own, outside the process.
class FileKeyring : public SecureStore {
public:
    explicit FileKeyring(const QString& path)
        : m_store(std::make_shared<platform::KeyValueStore>(path)) {}
    bool locked = false;

    QCoro::Task<std::optional<QString>> read(QString key) override {
        refuseIfLocked();
        co_return m_store->getString(key);
    }
    QCoro::Task<void> write(QString key, QString value) override {
        refuseIfLocked();
        writing();
        QCoro::Task<void> written = m_store->setString(key, value);
        co_await std::move(written);
    }
    QCoro::Task<void> remove(QString key) override {
        refuseIfLocked();
        writing();
        QCoro::Task<void> removed = m_store->remove(key);
        co_await std::move(removed);
    }
    std::optional<QString> held() const {
        for (const QString& key : m_store->keys())
            return m_store->getString(key);
        return std::nullopt;
    }

private:
    void refuseIfLocked() const {
        if (locked)
            throw SecureStoreError(QStringLiteral("locked (test)"), SecureStoreError::Cause::keyringLocked);
    }
    std::shared_ptr<platform::KeyValueStore> m_store;
};

class CountedPreferences : public PreferencesServiceImpl {
public:
    using PreferencesServiceImpl::PreferencesServiceImpl;
    QCoro::Task<void> setString(const QString& key, const QString& value) override {
        writing();
        return PreferencesServiceImpl::setString(key, value);
    }
    QCoro::Task<void> setBool(const QString& key, bool value) override {
        writing();
        return PreferencesServiceImpl::setBool(key, value);
    }
    QCoro::Task<void> remove(const QString& key) override {
        writing();
        return PreferencesServiceImpl::remove(key);
    }
    QCoro::Task<void> clear() override {
        writing();
        return PreferencesServiceImpl::clear();
    }
};

struct Diary {
    explicit Diary(const QString& folder)
        : prefs(std::make_shared<CountedPreferences>(
              std::make_shared<platform::KeyValueStore>(QDir(folder).filePath(QStringLiteral("prefs.json")))))
        , keyring(std::make_shared<FileKeyring>(QDir(folder).filePath(QStringLiteral("keyring.json"))))
        , model(keyring, prefs, [](bool) -> QCoro::Task<void> { co_return; },
                std::make_shared<FolderPinEntry>(folder, [] { return false; })) {}
    std::shared_ptr<CountedPreferences> prefs;
    std::shared_ptr<FileKeyring> keyring;
    SecureAccessModel model;
};

// The child: one action on the diary in `folder`, killed before write `at` (0: never).
int runChild(const QString& action, int at, const QString& folder) {
    Diary diary(folder);
    runTask(diary.model.init());
    killAt = at;
    try {
        runTask(diary.model.setPin(action == u"remove" ? QString() : newPin));
    } catch (...) {
        return 2;
    }
    return 0;
}

} // namespace

class TestPinKills : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedAtEveryWrite_data();
    void killedAtEveryWrite();
};

void TestPinKills::killedAtEveryWrite_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("set") << "set";
    QTest::newRow("change") << "change";
    QTest::newRow("remove") << "remove";
}

void TestPinKills::killedAtEveryWrite() {
    QFETCH(QString, action);
    bool finished = false;
    for (int at = 1; !finished; ++at) {
        QVERIFY2(at < 20, "the action never finished");
        QTemporaryDir folder;
        if (action != u"set") {
            Diary before(folder.path());
            runTask(before.model.init());
            runTask(before.model.setPin(oldPin));
            before.prefs.reset();
        }
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--pin-child"), action, QString::number(at), folder.path()});
        QVERIFY(child.waitForFinished(30000));
        finished = child.exitStatus() == QProcess::NormalExit;
        if (finished)
            QCOMPARE(child.exitCode(), 0);
        const QString where = QStringLiteral("%1, killed before write %2").arg(action).arg(at);

        // The next start, the keyring open: it never refuses, and a PIN the keyring holds locks.
        Diary after(folder.path());
        const std::optional<QString> held = after.keyring->held();
        const bool marked = after.prefs->getBool(markKey);
        try {
            runTask(after.model.init());
        } catch (const std::exception& error) {
            QFAIL(qPrintable(where + QStringLiteral(": the start refused: ") + QString::fromUtf8(error.what())));
        }
        QVERIFY2(after.model.pin() == held.value_or(QString()), qPrintable(where));
        QVERIFY2(QStringList({QString(), oldPin, newPin}).contains(after.model.pin()), qPrintable(where));
        // A diary opened without the PIN it had says why.
        if (marked && !held)
            QVERIFY2(after.model.takeStartNotice().has_value(), qPrintable(where));
        // A PIN in the keyring always has its mark, so a start meeting a locked keyring refuses
        // rather than opening without it.
        QVERIFY2(!held || marked, qPrintable(where + QStringLiteral(": a PIN without its mark")));
        if (finished)
            QCOMPARE(after.model.pin(), action == u"remove" ? QString() : newPin);
    }
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--pin-child"))
        return runChild(args.at(2), args.at(3).toInt(), args.at(4));
    TestPinKills test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pin_kills.moc"
