/*
 * Checks how SecureAccessModel loads, stores, moves and clears a diary's PIN across an in-memory
 * keyring, a preferences file and a folder's id file, and also covers e-mail validation and the
 * biometric prompt. Before each test, init builds a fake host, preferences and an empty keyring,
 * and makeModel joins the last two with a folder whose id is fixed, so a test can plant or inspect
 * the PIN under a known key. The PIN tests prepare this shared state, build a model, run its tasks
 * to the end with runTask, and compare the model with what the keyring and preferences then hold.
 * A second model on the same state plays the part of the next start. Failures come from flags on
 * the keyring or from a file size limit of zero.
 */
#include "localizations/locale_id.h"
#include "localizations/localization_scope.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/folder_pin_entry.h"
#include "secure_access/in_memory_secure_store.h"
#include "secure_access/secure_access_model.h"
#include "secure_access/secure_access_validator.h"
#include "service/analytics_service.h"
#include "service/preferences_service.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <channels/messenger.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>
#include <testing/file_size_limit.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {
// The plain PIN of old versions, in the preferences.
const QString pinKey = QStringLiteral("pin");
// Has the form that folderIdFile expects of a newly made id, 32 lowercase hex digits. A value of
// another form would count as damaged and be replaced, and entryKey would then no longer name the
// model's item.
const QString folderId = QStringLiteral("0123456789abcdef0123456789abcdef");
// The keyring entry of the test's data folder.
const QString entryKey = FolderPinEntry::keyFor(folderId);
const QString nativeChannel = QStringLiteral("com.oakhollow.diary/native_interaction");
const QString loggingChannel = QStringLiteral("com.oakhollow.diary/logging");
const QString localAuthChannel = QStringLiteral("com.oakhollow.diary/local_auth");

// Lets the queued channel deliveries of this turn happen.
void settle() {
    // Handling one event may queue another, so a single pass could stop too early. The number of
    // passes is fixed and no condition is awaited; where something must arrive, use waitUntil
    // instead.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class TestSecureAccess : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these three by name: initTestCase runs once before the first test, while init
    // and cleanup run around every test and around every data row, so rows do not share a keyring
    // or a host.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending,
    // which then runs once per row and reads its columns with QFETCH.
    void initLoadsAndMovesPin_data();
    void initLoadsAndMovesPin();
    void failedMoveKeepsLockingWithPlainPin_data();
    void failedMoveKeepsLockingWithPlainPin();
    void startRule_data();
    void startRule();
    void earlyReadIsTheStartsRead_data();
    void earlyReadIsTheStartsRead();
    void pinMarkFollowsThePin();
    void failedMarkLeavesPinAsItWas_data();
    void failedMarkLeavesPinAsItWas();
    void eachDataFolderHasItsOwnPin();
    void copiedFolderTakesItsOwnEntry_data();
    void copiedFolderTakesItsOwnEntry();
    void sharedEntryMovesOnlyIntoAFolderFromBefore_data();
    void sharedEntryMovesOnlyIntoAFolderFromBefore();
    void folderIdFile_data();
    void folderIdFile();
    void fullDiskLeavesNoEmptyFolderId();
    void setPinIsInMemoryAtOnceAndStored();
    void failedWriteRestoresStoredPin();
    void failedRemovalKeepsPin();
    void clearDropsPinBeforeWindowProtection();
    void clearLeavesWindowProtectionWhenDeleteFails();
    void emailAndBiometricSettings();

    void isEmailValid_data();
    void isEmailValid();

    void biometricOutcomes_data();
    void biometricOutcomes();
    void biometricWithoutHostPropagates();

private:
    // Models made by this within one test share m_store, m_prefs and the folder id, so a later one
    // sees what an earlier one left behind.
    std::unique_ptr<SecureAccessModel> makeModel();
    // The test's data folder, whose id is known.
    std::shared_ptr<FolderPinEntry> entry();

    // Lives as long as the test object, not one test. Cleanup removes only prefs.json from it, so
    // the id file written by entry() is still there for later tests.
    QTemporaryDir m_dir;
    std::unique_ptr<FakeHost> m_host;
    std::shared_ptr<platform::KeyValueStore> m_kv;
    std::shared_ptr<PreferencesServiceImpl> m_prefs;
    std::shared_ptr<InMemorySecureStore> m_store;
    // Filled only by models from makeModel; tests that build a model with another callback leave
    // it empty whatever the model does.
    QList<bool> m_windowSecureCalls;
    QStringList m_failToasts;
};

void TestSecureAccess::initTestCase() {
    // The tests compare English texts, such as "Unlock the keyring" and the reason shown by the
    // biometric prompt, so the language has to be fixed before any of them runs.
    LocalizationScope::load(LocaleId::parse(u"en"));
}

void TestSecureAccess::init() {
    m_host = std::make_unique<FakeHost>();
    m_host->serve(loggingChannel);
    // Reporting an exception calls the host, so an answer is prepared for every test. Tests then
    // look at the recorded calls to see whether something was reported.
    m_host->script(loggingChannel, QStringLiteral("logException"), FakeHost::Answer::with(QCborValue()));
    // startBiometricAuthenticate and a model without a window callback are given no messenger, so
    // they reach this host through the application default.
    platform::Messenger::setAppDefault(m_host->appMessenger());
    m_kv = std::make_shared<platform::KeyValueStore>(m_dir.filePath(QStringLiteral("prefs.json")));
    m_prefs = std::make_shared<PreferencesServiceImpl>(m_kv);
    m_store = std::make_shared<InMemorySecureStore>();
    m_windowSecureCalls.clear();
    m_failToasts.clear();
    // The lambda holds a pointer to the test object inside a service shared by the whole program,
    // so cleanup has to take it out again.
    AnalyticsService::instance().failToastPresenter = [this](const QString& text) { m_failToasts << text; };
}

std::shared_ptr<FolderPinEntry> TestSecureAccess::entry() {
    // Opening for writing truncates the file, so repeated calls leave the same id and every model
    // made through here looks under entryKey.
    QFile id(m_dir.filePath(QString::fromLatin1(FolderPinEntry::idFileName)));
    if (id.open(QIODevice::WriteOnly))
        id.write(folderId.toLatin1());
    // The callback tells whether the folder was already in use before it had an id. With false, a
    // keyring entry under the shared legacy key is left alone;
    // sharedEntryMovesOnlyIntoAFolderFromBefore covers both answers.
    return std::make_shared<FolderPinEntry>(m_dir.path(), [] { return false; });
}

void TestSecureAccess::cleanup() {
    AnalyticsService::instance().failToastPresenter = nullptr;
    // The default must be withdrawn before m_host is destroyed below, or it would refer to a host
    // that no longer exists.
    platform::Messenger::setAppDefault(nullptr);
    // The preferences and their store are released before the file is deleted; the other way
    // round, a save still pending could write the file again and carry values into the next test.
    m_prefs.reset();
    m_kv.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("prefs.json")));
    m_host.reset();
}

std::unique_ptr<SecureAccessModel> TestSecureAccess::makeModel() {
    return std::make_unique<SecureAccessModel>(
        m_store, m_prefs,
        [this](bool on) -> QCoro::Task<void> {
            // Records the request instead of calling the host, so a test can tell both that
            // protection was switched and that it was left alone.
            m_windowSecureCalls << on;
            co_return;
        },
        entry());
}

// Absent means the key is not there at all.
void TestSecureAccess::initLoadsAndMovesPin_data() {
    QTest::addColumn<QVariant>("secure");
    QTest::addColumn<QVariant>("plain");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<int>("writes");
    // A default QVariant is invalid, while QVariant("") is valid and holds an empty string. The
    // test's isValid() checks rely on this to tell a missing key from an empty value.
    const QVariant absent;
    QTest::newRow("nothing anywhere") << absent << absent << "" << 0;
    QTest::newRow("secure only") << QVariant("1234") << absent << "1234" << 0;
    // The keyring has nothing, so 4321 is taken from the preferences, written once under entryKey,
    // and removed from the preferences.
    QTest::newRow("plain only is moved") << absent << QVariant("4321") << "4321" << 1;
    QTest::newRow("empty secure, plain is moved") << QVariant("") << QVariant("4321") << "4321" << 1;
    // The keyring's 1234 is used and 9999 is deleted unread into the keyring, hence no write.
    QTest::newRow("secure wins over leftover plain") << QVariant("1234") << QVariant("9999") << "1234" << 0;
    QTest::newRow("empty plain is dropped") << absent << QVariant("") << "" << 0;
}

void TestSecureAccess::initLoadsAndMovesPin() {
    QFETCH(QVariant, secure);
    QFETCH(QVariant, plain);
    QFETCH(QString, pin);
    QFETCH(int, writes);
    if (secure.isValid())
        m_store->put(entryKey, secure.toString());
    if (plain.isValid())
        runTask(m_prefs->setString(pinKey, plain.toString()));

    // The state has to be planted before this point, since init does the loading and the moving in
    // one go.
    auto model = makeModel();
    runTask(model->init());

    QCOMPARE(model->pin(), pin);
    QCOMPARE(model->hasPinDefined(), !pin.isEmpty());
    // Planting with put does not count as a write: the "secure only" row plants a value and still
    // expects 0. The number is therefore what the model itself wrote.
    QCOMPARE(m_store->writeCount(), writes);
    if (!pin.isEmpty())
        QCOMPARE(m_store->values().value(entryKey), pin);
    // No plain PIN survives, in memory or on disk.
    QVERIFY(!m_prefs->containsKey(pinKey));
    // Forces the store's present state out to disk, so the file read below is not an older one.
    m_kv->flushNow();
    QFile file(m_kv->path());
    // A missing file is acceptable here, because a row without any preference may never have
    // created one.
    if (file.open(QIODevice::ReadOnly))
        QVERIFY(!file.readAll().contains("\"pin\""));
}

void TestSecureAccess::failedMoveKeepsLockingWithPlainPin_data() {
    QTest::addColumn<bool>("readFails");
    QTest::newRow("store cannot be written") << false;
    QTest::newRow("store cannot be read") << true;
}

void TestSecureAccess::failedMoveKeepsLockingWithPlainPin() {
    QFETCH(bool, readFails);
    runTask(m_prefs->setString(pinKey, QStringLiteral("4321")));
    // Writes fail in both rows. The first row is thus a keyring that answers "no PIN" but takes
    // nothing, the second one that does neither.
    m_store->failWrites = true;
    m_store->failReads = readFails;

    auto model = makeModel();
    runTask(model->init());

    // Still locked with the old PIN, which stays where it was for the next start.
    QCOMPARE(model->pin(), QStringLiteral("4321"));
    QCOMPARE(m_prefs->getString(pinKey), QStringLiteral("4321"));
    // The report travels over a channel and arrives some turns of the event loop later, so it has
    // to be waited for.
    QVERIFY(
        waitUntil([&] { return !m_host->calls(loggingChannel, QStringLiteral("logException")).isEmpty(); }));
    QCOMPARE(m_failToasts.size(), 1);
    // The message is shown to the user, and it must not give away the PIN that could not be moved.
    QVERIFY(!m_failToasts.first().contains(QLatin1String("4321")));

    // A change that cannot be stored goes back to that PIN, not to none.
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, runTask(model->setPin(QStringLiteral("5555"))));
    QCOMPARE(model->pin(), QStringLiteral("4321"));

    // Removing the PIN later also drops the plain copy, so it cannot come back.
    m_store->failWrites = false;
    m_store->failReads = false;
    // An empty string means removal. With both flags cleared the keyring takes part again, so this
    // exercises the ordinary removal with a plain copy still lying in the preferences.
    runTask(model->setPin(QString()));
    QVERIFY(!model->hasPinDefined());
    QVERIFY(!m_prefs->containsKey(pinKey));
}

// What a start does, for every state of the PIN's mark, the folder's keyring item and the keyring.
void TestSecureAccess::startRule_data() {
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("item");    // "there", "none" or "other" (another folder's only)
    QTest::addColumn<QString>("keyring"); // open, locked, cancelled, gone, none
    QTest::addColumn<QString>("outcome"); // "asks", "opens", "opens, PIN lost" or "refuses"
    const QStringList keyrings{QStringLiteral("open"), QStringLiteral("locked"), QStringLiteral("cancelled"),
                               QStringLiteral("gone"), QStringLiteral("none")};
    // Builds every combination: 2 marks, 3 items and 5 keyring states give 30 rows, so a change to
    // the rule cannot slip through an untested case.
    for (const bool marked : {true, false})
        for (const char* item : {"there", "none", "other"})
            for (const QString& keyring : keyrings) {
                // Only an open keyring can say whether the PIN exists. In the other four states
                // nothing is known about the item, and the mark alone decides.
                const bool answers = keyring == u"open";
                // Another folder's item counts as none. Marked, "other" and open gives "opens, PIN
                // lost"; marked, "there" and locked gives "refuses" although the PIN exists; not
                // marked, "there" and locked gives "opens".
                const QString outcome = answers ? (QLatin1String(item) == "there" ? QStringLiteral("asks")
                                                   : marked                       ? QStringLiteral("opens, PIN lost")
                                                                                  : QStringLiteral("opens"))
                                                : marked ? QStringLiteral("refuses")
                                                         : QStringLiteral("opens");
                QTest::addRow("%s, item %s, keyring %s", marked ? "marked" : "not marked", item,
                              qPrintable(keyring))
                    << marked << QString::fromLatin1(item) << keyring << outcome;
            }
}

void TestSecureAccess::startRule() {
    using State = InMemorySecureStore::State;
    QFETCH(bool, marked);
    QFETCH(QString, item);
    QFETCH(QString, keyring);
    QFETCH(QString, outcome);
    // The mark is the boolean preference isPinSet. It is planted directly, without a model, so
    // that it can disagree with the keyring.
    if (marked)
        runTask(m_prefs->setBool(QStringLiteral("isPinSet"), true));
    if (item == u"there")
        m_store->put(entryKey, QStringLiteral("1234"));
    else if (item == u"other")
        m_store->put(FolderPinEntry::keyFor(QStringLiteral("fedcba9876543210fedcba9876543210")), QStringLiteral("1234"));
    // "open" needs no branch, being the store's initial state. "none" is not a State value but is
    // made from the three failure flags together.
    if (keyring == u"locked")
        m_store->state = State::locked;
    else if (keyring == u"cancelled")
        m_store->state = State::promptCancelled;
    else if (keyring == u"gone")
        m_store->state = State::gone;
    else if (keyring == u"none")
        m_store->failReads = m_store->failWrites = m_store->failUnavailable = true;

    auto model = makeModel();
    if (outcome == u"refuses") {
        // The throw macro would check only the exception's type, and the text matters here too, so
        // the exception is caught by hand. Reaching QFAIL means that init returned normally.
        try {
            runTask(model->init());
            QFAIL("the start opened a diary whose PIN the keyring did not give");
        } catch (const LockedKeyringError& error) {
            // It says what to do.
            QVERIFY2(QString::fromUtf8(error.what()).contains(QLatin1String("Unlock the keyring")), error.what());
        }
        QVERIFY(m_prefs->getBool(QStringLiteral("isPinSet"))); // still locked at the next start
        return;
    }
    runTask(model->init());
    QCOMPARE(model->pin(), outcome == u"asks" ? QStringLiteral("1234") : QString());
    // The mark follows what the keyring holds, as far as it answered.
    QCOMPARE(m_prefs->getBool(QStringLiteral("isPinSet")), outcome == u"asks");
    // After init the mark is on whenever a PIN was loaded, so the preferences no longer show that
    // it was off before. The model has to remember it, and only the unmarked, "there", open row
    // sets it.
    QCOMPARE(model->pinFoundWithoutMark(), outcome == u"asks" && !marked);
    // Taking the notice also empties it, which is why the second call below must give nothing.
    const auto notice = model->takeStartNotice();
    QCOMPARE(notice.has_value(), outcome == u"opens, PIN lost");
    if (notice)
        QVERIFY2(notice->text.contains(QLatin1String("not found in the keyring")), qPrintable(notice->text));
    QVERIFY(!model->takeStartNotice()); // said once
    // The next start, with the keyring as it was, does the same without a word.
    auto again = makeModel();
    // In the "PIN lost" row the first start has cleared the mark, so this one sees an ordinary
    // diary without a PIN and has nothing to tell.
    runTask(again->init());
    QCOMPARE(again->pin(), model->pin());
    QVERIFY(!again->takeStartNotice());
}

void TestSecureAccess::earlyReadIsTheStartsRead_data() {
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("readFails");
    QTest::addColumn<QString>("outcome"); // "refuses" or the PIN loaded
    QTest::newRow("marked, keyring cannot be read") << true << "" << true << "refuses";
    QTest::newRow("entry there") << true << "1234" << false << "1234";
    // Without the mark an unreadable keyring is no reason to refuse, so the diary opens with an
    // empty PIN.
    QTest::newRow("not marked, keyring cannot be read") << false << "" << true << "";
}

// A read started before the model's init is the one init takes, not a second one.
void TestSecureAccess::earlyReadIsTheStartsRead() {
    QFETCH(bool, marked);
    QFETCH(QString, entry);
    QFETCH(bool, readFails);
    QFETCH(QString, outcome);
    if (marked)
        runTask(m_prefs->setBool(QStringLiteral("isPinSet"), true));
    if (!entry.isEmpty())
        m_store->put(entryKey, entry);
    m_store->failReads = readFails;
    auto model = makeModel();
    // Starts the read while failReads still has the row's value; settle then gives it the turns it
    // needs to finish.
    model->startReadingPin();
    settle();
    // Flips the flag so that a second read would end the opposite way. In the "entry there" row
    // the early read gets 1234; if init read again, it would fail and, with the mark set, refuse
    // to start.
    m_store->failReads = !readFails;
    if (outcome == u"refuses") {
        QVERIFY_THROWS_EXCEPTION(LockedKeyringError, runTask(model->init()));
        return;
    }
    runTask(model->init());
    QCOMPARE(model->pin(), outcome);
}

void TestSecureAccess::pinMarkFollowsThePin() {
    auto model = makeModel();
    runTask(model->init());
    runTask(model->setPin(QStringLiteral("2468")));
    QVERIFY(m_prefs->getBool(QStringLiteral("isPinSet")));
    m_kv->flushNow();
    QFile file(m_kv->path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Searches the raw file rather than one key, so the PIN would be found under whatever name it
    // was saved.
    QVERIFY(!file.readAll().contains("2468")); // the mark holds no secret

    // A removal the keyring refuses keeps both the PIN and its mark.
    m_store->failWrites = true;
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, runTask(model->setPin(QString())));
    QVERIFY(m_prefs->getBool(QStringLiteral("isPinSet")));
    m_store->failWrites = false;
    runTask(model->setPin(QString()));
    // Removal deletes the key instead of storing false, so the preferences look as they did before
    // a PIN was ever set.
    QVERIFY(!m_prefs->containsKey(QStringLiteral("isPinSet")));
    QVERIFY(m_store->values().isEmpty());
}

void TestSecureAccess::failedMarkLeavesPinAsItWas_data() {
    QTest::addColumn<bool>("removing");
    QTest::newRow("setting a first PIN") << false;
    QTest::newRow("removing the PIN") << true;
}

// The settings file cannot be written while the keyring can: the keyring keeps what the mark
// says, so no start afterwards opens without a PIN the keyring holds, or shuts the owner out.
void TestSecureAccess::failedMarkLeavesPinAsItWas() {
    QFETCH(bool, removing);
    if (removing) {
        // The PIN is set by an earlier model, while the disk still takes writes, so that the model
        // under test loads it at its start like any stored PIN.
        auto before = makeModel();
        runTask(before->init());
        runTask(before->setPin(QStringLiteral("1357")));
    }
    // Built directly, without entry(), so it works with the id file as it stands in m_dir instead
    // of having it rewritten.
    auto model = std::make_unique<SecureAccessModel>(
        m_store, m_prefs, [](bool) -> QCoro::Task<void> { co_return; },
        std::make_shared<FolderPinEntry>(m_dir.path(), [] { return false; }));
    runTask(model->init());
    {
        // With no bytes allowed, saving the settings fails while the in-memory keyring goes on
        // working. The block's end lifts the limit before the checks and the next model.
        platform::testing::FileSizeLimit full(0);
        // If the limit had not taken effect, the save would succeed and the next check would fail
        // for a misleading reason.
        QVERIFY(full.isSet());
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 runTask(model->setPin(removing ? QString() : QStringLiteral("2468"))));
    }
    // All three places must agree again after the failure. When removing, the PIN is 1357, the
    // mark is on and the keyring holds 1357; when setting, there is no PIN, no mark and no item.
    QCOMPARE(model->pin(), removing ? QStringLiteral("1357") : QString());
    QCOMPARE(m_prefs->getBool(QStringLiteral("isPinSet")), removing);
    QCOMPARE(m_store->values().value(entryKey), removing ? QStringLiteral("1357") : QString());
    // A start meeting a locked keyring then does the right thing too.
    m_store->state = InMemorySecureStore::State::locked;
    auto next = std::make_unique<SecureAccessModel>(
        m_store, m_prefs, [](bool) -> QCoro::Task<void> { co_return; },
        std::make_shared<FolderPinEntry>(m_dir.path(), [] { return false; }));
    // A locked keyring leaves the decision to the mark: still on after the failed removal, so the
    // start refuses; still off after the failed first PIN, so it opens.
    if (removing)
        QVERIFY_THROWS_EXCEPTION(LockedKeyringError, runTask(next->init()));
    else
        runTask(next->init());
}

void TestSecureAccess::eachDataFolderHasItsOwnPin() {
    // Two data folders (each with its own id and preferences) on one keyring.
    QTemporaryDir first, second;
    // Each folder gets its own preferences file, because the mark is kept there; with a shared
    // one, the first folder's mark would speak for the second.
    auto prefsOf = [](const QTemporaryDir& dir) {
        return std::make_shared<PreferencesServiceImpl>(
            std::make_shared<platform::KeyValueStore>(dir.filePath(QStringLiteral("prefs.json"))));
    };
    auto model = [&](const QTemporaryDir& dir, const std::shared_ptr<PreferencesServiceImpl>& prefs) {
        return std::make_unique<SecureAccessModel>(
            m_store, prefs, [](bool) -> QCoro::Task<void> { co_return; },
            std::make_shared<FolderPinEntry>(dir.path(), [] { return true; }));
    };
    const auto firstPrefs = prefsOf(first);
    const auto secondPrefs = prefsOf(second);
    auto a = model(first, firstPrefs);
    runTask(a->init());
    runTask(a->setPin(QStringLiteral("1111")));

    // A new folder starts without a PIN, then gets its own.
    auto b = model(second, secondPrefs);
    runTask(b->init());
    QVERIFY(!b->hasPinDefined());
    runTask(b->setPin(QStringLiteral("2222")));
    // Both PINs are in the one keyring under different keys, so the second did not overwrite the
    // first.
    QCOMPARE(m_store->values().size(), 2);

    auto againA = model(first, firstPrefs);
    runTask(againA->init());
    QCOMPARE(againA->pin(), QStringLiteral("1111"));

    // Deleting one folder's data leaves the other's PIN.
    runTask(firstPrefs->clear());
    // Here the preferences are cleared before the model, the reverse of the order in
    // clearDropsPinBeforeWindowProtection, and the folder's keyring item still has to go.
    runTask(againA->clear());
    auto againB = model(second, secondPrefs);
    runTask(againB->init());
    QCOMPARE(againB->pin(), QStringLiteral("2222"));
    QCOMPARE(m_store->values().size(), 1);
}

void TestSecureAccess::copiedFolderTakesItsOwnEntry_data() {
    QTest::addColumn<bool>("moved");
    QTest::newRow("copied") << false;
    QTest::newRow("moved") << true;
}

// A folder started in a new place keeps its PIN under an entry of its own: nothing done in one
// folder changes another's PIN.
void TestSecureAccess::copiedFolderTakesItsOwnEntry() {
    QFETCH(bool, moved);
    QTemporaryDir original, copy;
    const auto prefsOf = [](const QString& folder) {
        return std::make_shared<PreferencesServiceImpl>(
            std::make_shared<platform::KeyValueStore>(QDir(folder).filePath(QStringLiteral("prefs.json"))));
    };
    // Plays one start of the diary in the given folder. The caller chooses the preferences object,
    // so several starts can share one and see each other's mark.
    const auto start = [&](const QString& folder, const std::shared_ptr<PreferencesServiceImpl>& prefs) {
        auto model = std::make_unique<SecureAccessModel>(
            m_store, prefs, [](bool) -> QCoro::Task<void> { co_return; },
            std::make_shared<FolderPinEntry>(folder, [] { return true; }));
        runTask(model->init());
        return model;
    };
    {
        // The inner block lets go of the first model and its preferences before their files are
        // copied or removed, so nothing is still at work in the original folder.
        const auto prefs = prefsOf(original.path());
        auto first = start(original.path(), prefs);
        runTask(first->setPin(QStringLiteral("1111")));
    }
    // cp -a of the folder (or mv): the id file and the settings come along.
    for (const char* name : {FolderPinEntry::idFileName, "prefs.json"}) {
        // The copied id file still names the original's entry. The start in the new place has to
        // notice this, or both folders would go on using one keyring item.
        QVERIFY(QFile::copy(original.filePath(QString::fromLatin1(name)), copy.filePath(QString::fromLatin1(name))));
        if (moved)
            QVERIFY(QFile::remove(original.filePath(QString::fromLatin1(name))));
    }
    const auto copyPrefs = prefsOf(copy.path());
    auto inCopy = start(copy.path(), copyPrefs);
    QCOMPARE(inCopy->pin(), QStringLiteral("1111"));
    // The PIN now stands under the old key and a new one. That holds for a moved folder as well:
    // its former entry is left in the keyring.
    QCOMPARE(m_store->values().size(), 2);
    // Started again in its new place, it stays with its own entry.
    inCopy = start(copy.path(), copyPrefs);
    QCOMPARE(inCopy->pin(), QStringLiteral("1111"));
    QCOMPARE(m_store->values().size(), 2);
    // After a move the original folder has lost its id file and settings, so the checks on two
    // folders side by side apply only to a copy.
    if (moved)
        return;

    // Removing the PIN in the copy leaves the original's; changing it in one leaves the other's.
    runTask(inCopy->setPin(QString()));
    const auto originalPrefs = prefsOf(original.path());
    auto inOriginal = start(original.path(), originalPrefs);
    QCOMPARE(inOriginal->pin(), QStringLiteral("1111"));
    runTask(inCopy->setPin(QStringLiteral("2222")));
    runTask(inOriginal->setPin(QStringLiteral("3333")));
    // Both are read back by fresh models after both changes, so the values come from the keyring
    // and not from the memory of the models that set them.
    QCOMPARE(start(copy.path(), copyPrefs)->pin(), QStringLiteral("2222"));
    QCOMPARE(start(original.path(), originalPrefs)->pin(), QStringLiteral("3333"));
}

void TestSecureAccess::sharedEntryMovesOnlyIntoAFolderFromBefore_data() {
    QTest::addColumn<bool>("usedBefore");
    QTest::newRow("folder from before takes it") << true;
    QTest::newRow("new folder leaves it") << false;
}

void TestSecureAccess::sharedEntryMovesOnlyIntoAFolderFromBefore() {
    QFETCH(bool, usedBefore);
    QTemporaryDir folder;
    // This key is the same for all folders, unlike those from keyFor, so whoever takes its PIN
    // takes it away from every other folder.
    const QString shared = QString::fromLatin1(FolderPinEntry::legacyKey);
    m_store->put(shared, QStringLiteral("7777"));
    auto make = [&] {
        return std::make_unique<SecureAccessModel>(
            m_store, m_prefs, [](bool) -> QCoro::Task<void> { co_return; },
            std::make_shared<FolderPinEntry>(folder.path(), [usedBefore] { return usedBefore; }));
    };
    auto model = make();
    runTask(model->init());
    QCOMPARE(model->pin(), usedBefore ? QStringLiteral("7777") : QString());
    QCOMPARE(m_store->values().contains(shared), !usedBefore);
    // One entry in either row, but not the same one: 7777 under the folder's new key when it was
    // used before, or 7777 still under the shared key when it was not.
    QCOMPARE(m_store->values().size(), 1);

    // Once the folder has its id, nothing moves again.
    m_store->put(shared, QStringLiteral("8888"));
    // The shared entry now holds 8888. A folder that looked there again would load 8888 or remove
    // it, and the two checks below would show either.
    auto later = make();
    runTask(later->init());
    QCOMPARE(later->pin(), usedBefore ? QStringLiteral("7777") : QString());
    QCOMPARE(m_store->values().value(shared), QStringLiteral("8888"));
}

void TestSecureAccess::folderIdFile_data() {
    QTest::addColumn<QByteArray>("content"); // "missing" for no file
    QTest::addColumn<bool>("keyring");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QString>("outcome"); // "opens", "opens, made anew" or "refuses"
    // A word stands for "no file", because an empty QByteArray is needed for a different case, a
    // file that exists with nothing in it.
    const QByteArray missing("missing");
    QTest::newRow("missing, no keyring, folder from before") << missing << false << false << "opens";
    QTest::newRow("missing, keyring, folder from before") << missing << true << false << "opens";
    QTest::newRow("empty, no keyring") << QByteArray() << false << false << "opens, made anew";
    QTest::newRow("empty, keyring") << QByteArray() << true << false << "opens, made anew";
    // The escape ends before the z, which is no hex digit, so this is 0123, one control character
    // and two letters.
    QTest::newRow("damaged, no keyring") << QByteArray("0123\x01zz") << false << false << "opens, made anew";
    QTest::newRow("damaged, keyring") << QByteArray("not an id\nat all\nreally") << true << false
                                      << "opens, made anew";
    // The mark says there is a PIN, but its key was derived from an id that can no longer be read.
    // Making a new id would open the diary without asking, so the start refuses even though the
    // keyring answers.
    QTest::newRow("damaged, PIN marked") << QByteArray("not an id") << true << true << "refuses";
    QTest::newRow("empty, PIN marked, no keyring") << QByteArray() << false << true << "refuses";
}

void TestSecureAccess::folderIdFile() {
    QFETCH(QByteArray, content);
    QFETCH(bool, keyring);
    QFETCH(bool, marked);
    QFETCH(QString, outcome);
    QTemporaryDir folder;
    const QString idPath = folder.filePath(QString::fromLatin1(FolderPinEntry::idFileName));
    if (content != "missing") {
        QFile id(idPath);
        QVERIFY(id.open(QIODevice::WriteOnly));
        id.write(content);
    }
    if (marked)
        runTask(m_prefs->setBool(QStringLiteral("isPinSet"), true));
    // Sets all three flags to the same value: true when the row has no keyring, false when it has
    // one.
    m_store->failReads = m_store->failWrites = m_store->failUnavailable = !keyring;
    const auto make = [&] {
        return std::make_unique<SecureAccessModel>(
            m_store, m_prefs, [](bool) -> QCoro::Task<void> { co_return; },
            std::make_shared<FolderPinEntry>(folder.path(), [] { return true; }));
    };
    auto model = make();
    if (outcome == u"refuses") {
        try {
            runTask(model->init());
            QFAIL("a diary whose PIN cannot be found opened");
        } catch (const SecureStoreError& error) {
            const QString text = QString::fromUtf8(error.what());
            // The message has to name the file in the platform's own path style and say how to get
            // the diary open again.
            QVERIFY2(text.contains(QDir::toNativeSeparators(idPath)) && text.contains(QLatin1String("Put that file back")),
                     error.what());
        }
        return;
    }
    runTask(model->init());
    QVERIFY(!model->hasPinDefined());
    const auto notice = model->takeStartNotice();
    // A missing file is replaced silently, as it is normal for a folder that never had an id. Only
    // a file that was there and unusable is worth a notice.
    QCOMPARE(notice.has_value(), outcome == u"opens, made anew");
    if (notice) {
        QVERIFY2(notice->text.contains(QDir::toNativeSeparators(idPath)), qPrintable(notice->text));
        QFile id(idPath);
        QVERIFY(id.open(QIODevice::ReadOnly));
        // The id must be followed by a line break. The pattern is not anchored at the end, so
        // further lines in the file are allowed.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}\n")).match(QString::fromLatin1(id.readAll())).hasMatch());
    }
    // The next start opens as usual, without a word; once a keyring answers, a PIN can be set.
    auto next = make();
    runTask(next->init());
    QVERIFY(!next->takeStartNotice());
    m_store->failReads = m_store->failWrites = m_store->failUnavailable = false;
    // Setting a PIN and finding it in a third model shows that the id made earlier, perhaps with
    // no keyring at hand, stayed the same and leads to the same entry.
    runTask(next->setPin(QStringLiteral("4444")));
    auto third = make();
    runTask(third->init());
    QCOMPARE(third->pin(), QStringLiteral("4444"));
}

// A folder's id that cannot be written on a full disk is not written at all: an empty one
// would stop every later start of the diary with its PIN. The PIN read all the same locks.
void TestSecureAccess::fullDiskLeavesNoEmptyFolderId() {
    QTemporaryDir folder;
    m_store->put(QString::fromLatin1(FolderPinEntry::legacyKey), QStringLiteral("7777"));
    const auto make = [&] {
        return std::make_unique<SecureAccessModel>(
            m_store, m_prefs, [](bool) -> QCoro::Task<void> { co_return; },
            std::make_shared<FolderPinEntry>(folder.path(), [] { return true; }));
    };
    {
        // The id file cannot be written under this limit, yet the PIN in the shared entry can
        // still be read and has to be used for this start.
        platform::testing::FileSizeLimit full(0);
        QVERIFY(full.isSet());
        auto model = make();
        runTask(model->init());
        QCOMPARE(model->pin(), QStringLiteral("7777"));
    }
    // Hidden files are listed too, since the folder must hold nothing at all, neither an empty id
    // file nor a leftover of the failed write.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // The next start, with room, finds the PIN.
    auto model = make();
    // The folder has no id yet, so this is again a first start that looks at the shared entry. It
    // works only if the failed start left the PIN in the keyring.
    runTask(model->init());
    QCOMPARE(model->pin(), QStringLiteral("7777"));
}

void TestSecureAccess::setPinIsInMemoryAtOnceAndStored() {
    auto model = makeModel();
    runTask(model->init());
    QStringList seen;
    connect(model.get(), &SecureAccessModel::changed, this, [&] { seen << model->pin(); });

    // A QCoro task starts running when it is called, not when it is awaited. The signal is
    // therefore already out here, before runTask drives the write to its end.
    auto task = model->setPin(QStringLiteral("2468"));
    QCOMPARE(seen, QStringList{QStringLiteral("2468")});
    // The task can only be moved, and the check between the call and this line is why it was kept
    // in a variable.
    runTask(std::move(task));
    QCOMPARE(m_store->values().value(entryKey), QStringLiteral("2468"));
    QVERIFY(m_windowSecureCalls.isEmpty()); // the screens switch protection on, not the model
}

void TestSecureAccess::failedWriteRestoresStoredPin() {
    m_store->put(entryKey, QStringLiteral("1111"));
    auto model = makeModel();
    runTask(model->init());
    QStringList seen;
    connect(model.get(), &SecureAccessModel::changed, this, [&] { seen << model->pin(); });

    m_store->failWrites = true;
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, runTask(model->setPin(QStringLiteral("2222"))));

    QCOMPARE(model->pin(), QStringLiteral("1111"));
    // Two signals: the new PIN is shown at once, and the stored one is announced again after the
    // write fails, so listeners do not stay on 2222.
    QCOMPARE(seen, (QStringList{QStringLiteral("2222"), QStringLiteral("1111")}));
    QCOMPARE(m_store->values().value(entryKey), QStringLiteral("1111"));

    // A first PIN that cannot be stored leaves no PIN, as the store has none.
    m_store->failWrites = false;
    // Removes the stored 1111 while writes still work, so that the next failure has no earlier PIN
    // to go back to.
    runTask(model->setPin(QString()));
    m_store->failWrites = true;
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, runTask(model->setPin(QStringLiteral("3333"))));
    QVERIFY(!model->hasPinDefined());
}

void TestSecureAccess::failedRemovalKeepsPin() {
    m_store->put(entryKey, QStringLiteral("1111"));
    auto model = makeModel();
    runTask(model->init());
    QSignalSpy changed(model.get(), &SecureAccessModel::changed);

    m_store->failWrites = true;
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, runTask(model->setPin(QString())));
    QCOMPARE(model->pin(), QStringLiteral("1111"));
    // Unlike a failed change, a failed removal is never announced: the PIN leaves memory only
    // after the keyring has deleted it, so the diary is at no moment without its lock.
    QCOMPARE(changed.count(), 0);
}

void TestSecureAccess::clearDropsPinBeforeWindowProtection() {
    // The real path to the host, to see the call and what the store held at that moment.
    bool storeEmptyAtCall = false;
    m_host->serve(nativeChannel);
    m_host->script(nativeChannel, QStringLiteral("setWindowSecureAttribute"),
                   FakeHost::Answer::by([&](const platform::MethodCall&) {
                       // Evaluated while the host handles the call, which records the order of
                       // events; looking after clear() could not tell which came first. It writes
                       // to a local variable, so the call has to arrive within this test.
                       storeEmptyAtCall = !m_store->values().contains(entryKey);
                       return platform::Reply::success(QCborValue());
                   }));
    m_store->put(entryKey, QStringLiteral("1111"));
    runTask(m_prefs->setString(QStringLiteral("pinRecoveryEmail"), QStringLiteral("me@example.com")));
    // With an empty callback the model uses its own way of switching window protection, which goes
    // to the host and not to m_windowSecureCalls.
    SecureAccessModel model(m_store, m_prefs, {}, entry());
    runTask(model.init());

    // The delete-all-data order: the model (and the keyring) first, then the preferences.
    runTask(model.clear());
    runTask(m_prefs->clear());

    QVERIFY(!model.hasPinDefined());
    QVERIFY(!model.pinRecoveryEmailEnabled());
    QVERIFY(m_store->values().isEmpty());
    const auto calls = m_host->calls(nativeChannel, QStringLiteral("setWindowSecureAttribute"));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().arguments.toMap().value(QStringLiteral("windowSecure")), QCborValue(false));
    QVERIFY(storeEmptyAtCall);
}

void TestSecureAccess::clearLeavesWindowProtectionWhenDeleteFails() {
    m_store->put(entryKey, QStringLiteral("1111"));
    auto model = makeModel();
    runTask(model->init());
    // This flag makes deletions fail as well as writes.
    m_store->failWrites = true;
    QVERIFY_THROWS_EXCEPTION(SecureStoreError, runTask(model->clear()));
    QVERIFY(model->hasPinDefined());
    // The window stays protected as long as the PIN exists, because clear stops at the failed
    // deletion.
    QVERIFY(m_windowSecureCalls.isEmpty());
}

void TestSecureAccess::emailAndBiometricSettings() {
    auto model = makeModel();
    runTask(model->init());
    // Two separate questions: whether the user has ever made a choice, and whether biometric login
    // is on. Both are no at first.
    QVERIFY(!model->hasBiometricLoginEnabledPreference());
    QVERIFY(!model->biometricLoginEnabled());

    // Listeners already read the new values.
    QStringList seen;
    connect(model.get(), &SecureAccessModel::changed, this, [&] {
        seen << QStringLiteral("%1/%2/%3")
                    .arg(model->pinRecoveryEmail())
                    .arg(model->pinRecoveryEmailEnabled())
                    .arg(model->biometricLoginEnabled());
    });
    runTask(model->setPinRecoveryEmail(QStringLiteral("me@example.com")));
    runTask(model->setPin(QStringLiteral("1234")));
    runTask(model->setBiometricLoginEnabled(true));
    // One signal for each setter. The middle figure turns from 0 to 1 when the PIN is set, not
    // when the address is stored: recovery by e-mail counts as enabled only with both.
    QCOMPARE(seen, (QStringList{QStringLiteral("me@example.com/0/0"), QStringLiteral("me@example.com/1/0"),
                                QStringLiteral("me@example.com/1/1")}));

    runTask(model->setBiometricLoginEnabled(false));
    // Switching off stores a false instead of deleting the key, so a user who declined can be told
    // from one who was never asked.
    QVERIFY(model->hasBiometricLoginEnabledPreference());
    QCOMPARE(m_prefs->getString(QStringLiteral("pinRecoveryEmail")), QStringLiteral("me@example.com"));
}

void TestSecureAccess::isEmailValid_data() {
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<bool>("valid");
    // Names the optional type for every row, so that a plain string and nullopt enter the column
    // as the same type, which QFETCH needs.
    const auto row = [](const char* name, std::optional<QString> text, bool valid) {
        QTest::newRow(name) << text << valid;
    };
    row("plain", QStringLiteral("john.doe@example.com"), true);
    row("subdomains", QStringLiteral("a_b-c@mail.example.co.uk"), true);
    row("plus and digits", QStringLiteral("me+diary7@x.io"), true);
    // A blank is accepted inside quotes; the same name without them is refused in "blank inside".
    row("quoted local part", QStringLiteral("\"john doe\"@example.com"), true);
    row("bracketed IPv4", QStringLiteral("me@[192.168.0.1]"), true);
    row("absent", std::nullopt, false);
    row("empty", QString(), false);
    row("four after trimming", QStringLiteral("  a@bc  "), false);
    row("one-letter top label", QStringLiteral("me@example.c"), false);
    row("no at", QStringLiteral("me.example.com"), false);
    row("two ats", QStringLiteral("me@you@example.com"), false);
    row("double dot", QStringLiteral("john..doe@example.com"), false);
    row("leading dot", QStringLiteral(".john@example.com"), false);
    row("blank inside", QStringLiteral("john doe@example.com"), false);
    row("no-break space inside", QStringLiteral("john\u00A0doe@example.com"), false);
    row("leading blank", QStringLiteral(" john@example.com"), false);
    row("trailing blank", QStringLiteral("john@example.com "), false);
    // In a regular expression, $ also matches just before a final line break, so a pattern that
    // relies on it would accept this address.
    row("trailing line break", QStringLiteral("john@example.com\n"), false);
    row("trailing CRLF", QStringLiteral("john@example.com\r\n"), false);
    row("line break inside quotes", QStringLiteral("\"john\ndoe\"@example.com"), false);
    row("digit top label", QStringLiteral("me@example.c0m"), false);
    row("IPv4 without brackets", QStringLiteral("me@192.168.0.1"), false);
    // The first group has four digits, one more than the accepted bracketed address above has in
    // any group.
    row("bracket digits too long", QStringLiteral("me@[1922.168.0.1]"), false);
    row("upper case", QStringLiteral("John@Example.COM"), true);
}

void TestSecureAccess::isEmailValid() {
    QFETCH(std::optional<QString>, text);
    QFETCH(bool, valid);
    QCOMPARE(SecureAccessValidator::isEmailValid(text), valid);
}

void TestSecureAccess::biometricOutcomes_data() {
    QTest::addColumn<int>("kind"); // 0 value, 1 error
    QTest::addColumn<bool>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("reported");
    // A result of false does not say why. The last column tells a failure that is part of normal
    // use, such as a cancel or an error without a message, from one that has to be reported.
    QTest::newRow("passed") << 0 << true << "" << true << false;
    QTest::newRow("failed") << 0 << false << "" << false << false;
    QTest::newRow("user cancel") << 1 << false << "Authentication canceled by the user" << false << false;
    QTest::newRow("error without message") << 1 << false << "" << false << false;
    QTest::newRow("not available") << 1 << false << "Biometric check is not available" << false << true;
}

void TestSecureAccess::biometricOutcomes() {
    QFETCH(int, kind);
    QFETCH(bool, value);
    QFETCH(QString, message);
    QFETCH(bool, result);
    QFETCH(bool, reported);
    m_host->serve(localAuthChannel);
    m_host->script(localAuthChannel, QStringLiteral("authenticate"),
                   kind == 0 ? FakeHost::Answer::with(value)
                             : FakeHost::Answer::error(QStringLiteral("auth"), message));

    QCOMPARE(runTask(startBiometricAuthenticate()), result);

    const auto asked = m_host->calls(localAuthChannel, QStringLiteral("authenticate"));
    QCOMPARE(asked.size(), 1);
    const QCborMap arguments = asked.first().arguments.toMap();
    QCOMPARE(arguments.value(QStringLiteral("localizedReason")).toString(),
             QStringLiteral("Confirm it's you to unlock Penwick"));
    // Compared as a CBOR value, so a missing argument fails the check; converted to bool, it would
    // pass as false.
    QCOMPARE(arguments.value(QStringLiteral("biometricOnly")), QCborValue(false));
    if (reported) {
        QVERIFY(waitUntil(
            [&] { return !m_host->calls(loggingChannel, QStringLiteral("logException")).isEmpty(); }));
    } else {
        // The absence of a call cannot be waited for, so the event loop gets a few turns in which
        // a wrong report would arrive.
        settle();
        QVERIFY(m_host->calls(loggingChannel, QStringLiteral("logException")).isEmpty());
        QVERIFY(m_failToasts.isEmpty());
    }
}

void TestSecureAccess::biometricWithoutHostPropagates() {
    // init serves only the logging channel, so nobody answers on the authentication channel. The
    // exception has to reach the caller instead of becoming a plain false, as a failed check does.
    QVERIFY_THROWS_EXCEPTION(platform::MissingPluginException, runTask(startBiometricAuthenticate()));
}

// Runs the tests under a QCoreApplication, which the event loop needs, without a display.
QTEST_GUILESS_MAIN(TestSecureAccess)
#include "tst_secure_access.moc"
