// KeyValueStore and AppPaths.
#include "async/error_sink.h"
#include "paths/app_paths.h"
#include "storage/key_value_store.h"
#include "testing/fake_host.h"
#include "testing/instrumented.h"
#include "json/json_limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace platform;
using namespace platform::testing;

namespace {

// A file that cannot be opened gives the same empty result as an empty one. Tests for which the
// difference matters check QFile::exists() as well.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Replaces the whole content. True means that the file opened and took every byte; f closes on
// return, so a store made next can read it.
bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Anything that does not parse, or is not an object, becomes an empty object. An empty result
// therefore does not prove a healthy file, and keys come back sorted rather than in file order.
QJsonObject readJson(const QString& path) {
    return QJsonDocument::fromJson(readAll(path)).object();
}

// Gives the permission bits without the file type: a plain file with st_mode 0100600 yields 0600.
// A failed stat gives -1, which equals no mode a test expects.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace

// Each test works in folders from newDir() and collects error reports in m_reports. The shared
// stores, the root, the environment variable and the error sink belong to the whole process, so
// cleanup() has to put them back after each test.
class TestStorage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // KeyValueStore
    void kindsSurviveRestart();
    void kindsAreNotConverted();
    void keyOrderSurvivesRestart();
    void manyKeysReadAndWrittenInLinearTime();
    void corruptFileMovedAside_data();
    void corruptFileMovedAside();
    void writeVisibleBeforeCommitDurableAfter();
    void writesInOneTurnCommittedTogether();
    void replacingKeepsPlace();
    void removeAndClear();
    void flushWaitsForPendingWrites();
    void destructionCommitsPendingWrites();
    void writeFailureThrows_data();
    void writeFailureThrows();
    void fullDiskKeepsTheLastSavedFile_data();
    void fullDiskKeepsTheLastSavedFile();
    void unchangedValueIsNotWrittenAgain();
    void nonFiniteRealIsRefused_data();
    void nonFiniteRealIsRefused();
    void sharedStoresLiveUnderApplicationSupport();

    // AppPaths
    void rootFromSetRoot();
    void rootFromEnvironment();
    void setRootWinsOverEnvironment();
    void foldersUnderRoot();
    void foldersArePrivate();

private:
    QString newDir();

    QString m_base; // the test's own data folder
    // Owns the folders. A QTemporaryDir deletes its folder when destroyed, so paths from newDir()
    // stay usable until cleanup() clears this.
    std::vector<std::unique_ptr<QTemporaryDir>> m_dirs;
    // Filled by the sink that init() installs. Besides the tests of corrupt files, which expect
    // exactly one report, several tests check that it stayed empty.
    std::vector<ErrorReport> m_reports;
    // The variable's value from before the tests. It chooses m_base, and cleanup() puts it back
    // after tests that point the variable elsewhere.
    QByteArray m_savedEnv;
};

// Runs once, before the variable can be changed by a test. m_base therefore stays the same for the
// whole run, whatever single tests do with the environment.
void TestStorage::initTestCase() {
    m_savedEnv = qgetenv("DIARY_DATA_DIR");
    m_base = m_savedEnv.isEmpty() ? QDir::tempPath() + QStringLiteral("/tst_platform_storage")
                                  : QString::fromLocal8Bit(m_savedEnv);
    QVERIFY(QDir().mkpath(m_base));
}

void TestStorage::init() {
    m_reports.clear();
    // The sink captures this object, so it must not stay installed beyond it. cleanup() takes it
    // out again after each test.
    setErrorSink([this](const ErrorReport& r) { m_reports.push_back(r); });
}

// The order matters. Forgetting the shared stores commits what they still hold, so it happens
// while their folders exist and the test's sink is in place. The folders go last.
void TestStorage::cleanup() {
    KeyValueStore::resetShared();
    AppPaths::setRoot({});
    qputenv("DIARY_DATA_DIR", m_savedEnv);
    resetErrorSink();
    for (auto& d : m_dirs) // a test may have made a folder read-only
        QFile::setPermissions(d->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_dirs.clear();
}

// Each call makes a new folder, with the X's replaced by random characters, so a test may call it
// several times. No test can go on without a folder, so failure ends the whole run.
QString TestStorage::newDir() {
    m_dirs.push_back(std::make_unique<QTemporaryDir>(m_base + QStringLiteral("/store-XXXXXX")));
    if (!m_dirs.back()->isValid())
        qFatal("cannot make a temporary folder under %s", qPrintable(m_base));
    return m_dirs.back()->path();
}

// ---- KeyValueStore ---------------------------------------------------------------

void TestStorage::kindsSurviveRestart() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    {
        KeyValueStore store(path);
        QVERIFY(store.keys().isEmpty());
        // All twelve writes are made without returning to the event loop, so they form one commit.
        // Only the last task is awaited, and the loop below then finds the other eleven complete.
        auto a = store.setBool(QStringLiteral("bool"), true);
        auto b = store.setBool(QStringLiteral("false"), false);
        auto c = store.setInt(QStringLiteral("int"), 42);
        // 9223372036854775807 needs all 63 bits. A double holds 53, so a path through one would
        // round it to 9223372036854775808 and the value would not come back.
        auto d = store.setInt(QStringLiteral("big"), std::numeric_limits<qint64>::max());
        auto e = store.setInt(QStringLiteral("negative"), -7);
        // A whole number as a real is the hard case: written as plain 2, it would be read back as
        // an integer and getDouble() would find nothing.
        auto f = store.setDouble(QStringLiteral("two"), 2.0);
        auto g = store.setDouble(QStringLiteral("real"), 0.1);
        auto h = store.setDouble(QStringLiteral("huge"), 1e300);
        auto i = store.setString(QStringLiteral("text"), QStringLiteral("Grüße, \"diary\" ✓\n"));
        auto j = store.setString(QStringLiteral("empty text"), QString());
        auto k = store.setStringList(QStringLiteral("list"),
                                     {QStringLiteral("a"), QString(), QStringLiteral("ü")});
        auto l = store.setStringList(QStringLiteral("empty list"), {});
        runTask(std::move(l));
        for (auto* t : {&a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k})
            QVERIFY(t->isReady());
    }
    // 2.0 is written as a real.
    QVERIFY2(readAll(path).contains("2.0"), readAll(path).constData());

    KeyValueStore reopened(path);
    QCOMPARE(reopened.getBool(QStringLiteral("bool")), std::optional<bool>(true));
    QCOMPARE(reopened.getBool(QStringLiteral("false")), std::optional<bool>(false));
    QCOMPARE(reopened.getInt(QStringLiteral("int")), std::optional<qint64>(42));
    QCOMPARE(reopened.getInt(QStringLiteral("big")),
             std::optional<qint64>(std::numeric_limits<qint64>::max()));
    QCOMPARE(reopened.getInt(QStringLiteral("negative")), std::optional<qint64>(-7));
    QCOMPARE(reopened.getDouble(QStringLiteral("two")), std::optional<double>(2.0));
    QVERIFY(!reopened.getInt(QStringLiteral("two")));
    QCOMPARE(reopened.getDouble(QStringLiteral("real")), std::optional<double>(0.1));
    QCOMPARE(reopened.getDouble(QStringLiteral("huge")), std::optional<double>(1e300));
    QCOMPARE(reopened.getString(QStringLiteral("text")),
             std::optional<QString>(QStringLiteral("Grüße, \"diary\" ✓\n")));
    // QString compares a null and an empty string as equal. This shows that the key is present
    // with an empty text, not which of the two forms it has.
    QCOMPARE(reopened.getString(QStringLiteral("empty text")), std::optional<QString>(QString()));
    QCOMPARE(reopened.getStringList(QStringLiteral("list")),
             std::optional<QStringList>(QStringList{QStringLiteral("a"), QString(), QStringLiteral("ü")}));
    QCOMPARE(reopened.getStringList(QStringLiteral("empty list")), std::optional<QStringList>(QStringList{}));
    // One key for each of the twelve writes, so the empty text and the empty list were not dropped
    // as if they had no value.
    QCOMPARE(reopened.keys().size(), 12);
    QVERIFY(m_reports.empty());
}

void TestStorage::kindsAreNotConverted() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    {
        KeyValueStore store(path);
        // The tasks of these three writes are dropped at once, which does not cancel the writes.
        // The commit awaited for the text below carries them too.
        store.setBool(QStringLiteral("bool"), true);
        store.setInt(QStringLiteral("int"), 1);
        store.setDouble(QStringLiteral("double"), 1.0);
        runTask(store.setString(QStringLiteral("text"), QStringLiteral("1")));
    }
    KeyValueStore store(path);
    // Each value answers only for its own kind.
    QVERIFY(!store.getInt(QStringLiteral("bool")));
    QVERIFY(!store.getBool(QStringLiteral("int")));
    QVERIFY(!store.getDouble(QStringLiteral("int")));
    // The stored 1.0 equals the integer 1 in value, and is still not handed out as one. A caller
    // has to ask for the kind that was set.
    QVERIFY(!store.getInt(QStringLiteral("double")));
    QVERIFY(!store.getInt(QStringLiteral("text")));
    QVERIFY(!store.getStringList(QStringLiteral("text")));
    QVERIFY(!store.getString(QStringLiteral("missing")));
    QVERIFY(store.contains(QStringLiteral("double")));
    QVERIFY(!store.contains(QStringLiteral("missing")));
}

void TestStorage::keyOrderSurvivesRestart() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    // The order is deliberately not alphabetical. A store that passed its keys through a
    // QJsonObject would return alpha, beta, mid, zeta, since that class sorts them.
    const QStringList order{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("mid"),
                            QStringLiteral("beta")};
    {
        KeyValueStore store(path);
        for (int i = 0; i < order.size(); ++i)
            store.setInt(order[i], i);
        runTask(store.flush());
    }
    KeyValueStore reopened(path);
    QCOMPARE(reopened.keys(), order);
}

// A file of 200,000 keys (another program's, or grown by a fault) opens, answers and is written
// again in about the time the same values in one list take: one search of the keys per key took
// minutes. A key written twice keeps its first place and its last value.
void TestStorage::manyKeysReadAndWrittenInLinearTime() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    constexpr int keys = 200000;
    // Put together as text because a QJsonObject cannot hold the same key twice, and "theme" has
    // to stand both at the start and near the end.
    QByteArray keyed = "{\"theme\": \"first\"";
    for (int i = 0; i < keys; ++i)
        keyed += ", \"key" + QByteArray::number(i) + "\": " + QByteArray::number(i);
    keyed += ", \"theme\": \"dark\", \"list\": [\"a\", \"b\"]}";
    // The floor: a file of about that size whose values stand in one list, read, changed and
    // written as often.
    QByteArray listed = "{\"theme\": \"first\", \"values\": [";
    for (int i = 0; i < keys; ++i)
        listed += (i ? ", \"key" : "\"key") + QByteArray::number(i) + ": " + QByteArray::number(i) + "\"";
    listed += "], \"theme\": \"dark\", \"list\": [\"a\", \"b\"]}";
    // An entry takes the same number of bytes in both texts: `"key5": 5` and `"key5: 5"` are nine
    // each. This guards the comparison, which means little if one file is much larger.
    QVERIFY(std::abs(keyed.size() - listed.size()) < keyed.size() / 4);

    // `count` values stand under keys of their own.
    const auto readAndWrite = [&](const QByteArray& text, int count) {
        QVERIFY(writeAll(path, text));
        {
            KeyValueStore store(path);
            QVERIFY(store.movedAsidePath().isEmpty());
            // The two extra keys are "theme", counted once although it is written twice, and
            // "list". The keyed file gives 200,002 keys, the other one 3 with "values".
            QCOMPARE(store.keys().size(), count + 2);
            QCOMPARE(store.keys().first(), QStringLiteral("theme"));
            QCOMPARE(store.getString(QStringLiteral("theme")),
                     std::optional<QString>(QStringLiteral("dark")));
            QCOMPARE(store.getStringList(QStringLiteral("list")), std::optional<QStringList>({"a", "b"}));
            if (count == keys)
                QCOMPARE(store.getInt(QStringLiteral("key199999")), std::optional<qint64>(199999));
            // Sets key199999 to 0, key199998 to -1 and so on down to key199000 with -999. In the
            // keyed file these replace values; in the other they are new keys.
            for (int i = 0; i < 1000; ++i)
                store.setInt(QStringLiteral("key%1").arg(keys - 1 - i), -i);
            // Waiting for this one write waits for the commit that also holds the 1000 changes
            // above it.
            runTask(store.setBool(QStringLiteral("new"), true));
        }
        KeyValueStore reopened(path);
        QCOMPARE(reopened.getInt(QStringLiteral("key199999")), std::optional<qint64>(0));
        QCOMPARE(reopened.getBool(QStringLiteral("new")), std::optional<bool>(true));
        if (count == keys) {
            // The 200,002 keys read at first plus "new". The replaced keys add nothing to the
            // count.
            QCOMPARE(reopened.keys().size(), keys + 3);
            // key0 lies outside the changed range and must have come through the rewrite with its
            // old value.
            QCOMPARE(reopened.getInt(QStringLiteral("key0")), std::optional<qint64>(0));
            QCOMPARE(reopened.getInt(QStringLiteral("key199000")), std::optional<qint64>(-999));
        } else {
            QCOMPARE(reopened.getStringList(QStringLiteral("values"))->size(), keys);
        }
    };
    const FastestPair fastest = fastestInTurns(
        2, [&] { readAndWrite(keyed, keys); }, [&] { readAndWrite(listed, 1); });
    // A failed check inside the lambda returns only from the lambda. Without this line the test
    // would go on to judge the timing of a run that had already gone wrong.
    QVERIFY(!QTest::currentTestFailed());
    qInfo("200,000 keys read, written and read again in %.0f ms; as one list %.0f ms",
          fastest.measuredNs / 1e6, fastest.floorNs / 1e6);
    // A search per key makes it a hundred times the floor and more; a busy machine slows both.
    QVERIFY2(fastest.ratio() < 10, qPrintable(QString::number(fastest.ratio())));
}

// Each row is the full content of a file that must be refused as a whole. Some are not JSON at
// all; others are well formed but hold something that has no kind in the store.
void TestStorage::corruptFileMovedAside_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"theme\": \"dark\", ");
    // The length is given because the data starts with a zero byte, where a constructor without it
    // would stop. Three escaped bytes and the seven letters make 10.
    QTest::newRow("binary") << QByteArray("\x00\xff\x10garbage", 10);
    QTest::newRow("not an object") << QByteArray("[1, 2, 3]");
    // "a" alone would be readable. The test asks for it later and must find nothing, so one bad
    // value rejects the whole file instead of leaving half of it loaded.
    QTest::newRow("null value") << QByteArray("{\"a\": 1, \"b\": null}");
    QTest::newRow("nested object") << QByteArray("{\"a\": {\"b\": 1}}");
    QTest::newRow("list of numbers") << QByteArray("{\"a\": [1, 2]}");
    // The first object is complete by itself. A reader that stopped after it would take the file
    // as good and lose the rest at the next write.
    QTest::newRow("a second object") << QByteArray("{\"a\": 1} {\"b\": 2}");
    QTest::newRow("a list of lists") << QByteArray("{\"a\": [[\"x\"]]}");
    // Depth is the point of this row and the next: a reader that called itself for each level
    // would need 100,000 nested calls and could run out of stack.
    QTest::newRow("100,000 nested objects")
        << "{\"a\": " + QByteArray("{\"b\": ").repeated(100000) + "1" + QByteArray(100000, '}') + "}";
    QTest::newRow("100,000 nested lists")
        << "{\"a\": " + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    // Well formed, but larger than any settings file: refused before it is read.
    QTest::newRow("past the size limit")
        << "{\"a\": \"" + QByteArray(qsizetype(platform::JsonLimits::settings().maxBytes), 'x') + "\"}";
}

// Follows one bad file through the whole path: the constructor moves it aside and reports it, the
// signal arrives later, and the store then writes a new file under the old name.
void TestStorage::corruptFileMovedAside() {
    QFETCH(QByteArray, content);
    const QString dir = newDir();
    const QString path = dir + QStringLiteral("/prefs.json");
    QVERIFY(writeAll(path, content));

    KeyValueStore store(path);
    QSignalSpy movedSpy(&store, &KeyValueStore::corruptFileMovedAside);

    // The store starts empty.
    QVERIFY(store.keys().isEmpty());
    QVERIFY(!store.getInt(QStringLiteral("a")));

    // The file was moved aside, next to where it was, and kept as it was.
    QVERIFY(!QFile::exists(path));
    const QStringList aside = QDir(dir).entryList({QStringLiteral("prefs.json.corrupt-*")}, QDir::Files);
    // Exactly one, so the file was neither copied twice nor lost. The name after the prefix is not
    // fixed, hence the pattern.
    QCOMPARE(aside.size(), 1);
    QVERIFY(aside.first().contains(QStringLiteral(".corrupt-")));
    QCOMPARE(store.movedAsidePath(), dir + QLatin1Char('/') + aside.first());
    QCOMPARE(readAll(store.movedAsidePath()), content);

    // Reported on the side, not as an unhandled failure.
    QCOMPARE(m_reports.size(), std::size_t(1));
    // The store has dealt with the problem itself, so the report must not look like an error that
    // nobody caught.
    QVERIFY(!m_reports[0].unhandled);
    QVERIFY(QString::fromStdString(m_reports[0].message).contains(store.movedAsidePath()));
    QVERIFY(!m_reports[0].stackTrace.empty());

    // Listeners connected after the constructor still hear of it.
    QVERIFY(movedSpy.wait(1000) || movedSpy.count() == 1);
    QCOMPARE(movedSpy.count(), 1);
    QCOMPARE(movedSpy.at(0).at(0).toString(), store.movedAsidePath());

    // The store works from there on, and a restart finds the new file.
    runTask(store.setInt(QStringLiteral("a"), 5));
    KeyValueStore reopened(path);
    QCOMPARE(reopened.getInt(QStringLiteral("a")), std::optional<qint64>(5));
    QVERIFY(reopened.movedAsidePath().isEmpty());
    // Still the one report from the start: the new file is read without complaint.
    QCOMPARE(m_reports.size(), std::size_t(1));
}

void TestStorage::writeVisibleBeforeCommitDurableAfter() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    KeyValueStore store(path);

    auto first = store.setString(QStringLiteral("name"), QStringLiteral("Ada"));
    // Readable at once, but not on disk yet.
    QCOMPARE(store.getString(QStringLiteral("name")), std::optional<QString>(QStringLiteral("Ada")));
    QVERIFY(store.contains(QStringLiteral("name")));
    // The task stays open until the commit, which needs the event loop. Nothing has given it a
    // turn yet, so the next check finds no file either.
    QVERIFY(!first.isReady());
    QVERIFY(!QFile::exists(path));

    runTask(std::move(first));
    QVERIFY(QFile::exists(path));
    QCOMPARE(readJson(path).value(QStringLiteral("name")).toString(), QStringLiteral("Ada"));
    // Readable and writable by the owner only, since the file may hold private settings.
    QCOMPARE(modeOf(path), 0600);

    const QByteArray before = readAll(path);
    auto second = store.setInt(QStringLiteral("streak"), 3);
    QCOMPARE(store.getInt(QStringLiteral("streak")), std::optional<qint64>(3));
    QCOMPARE(readAll(path), before); // the old file is untouched until the commit
    runTask(std::move(second));
    const QJsonObject after = readJson(path);
    // The second commit writes the whole store, so the earlier key must be there next to the new
    // one.
    QCOMPARE(after.value(QStringLiteral("streak")).toInteger(), 3);
    QCOMPARE(after.value(QStringLiteral("name")).toString(), QStringLiteral("Ada"));
    // No temporary file is left behind.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"prefs.json"});
}

void TestStorage::writesInOneTurnCommittedTogether() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    KeyValueStore store(path);
    auto a = store.setInt(QStringLiteral("a"), 1);
    auto b = store.setString(QStringLiteral("b"), QStringLiteral("two"));
    // Removing a key that was never set changes nothing, but its task still has to complete with
    // the others. A caller awaiting it would otherwise hang.
    auto c = store.remove(QStringLiteral("nothing"));
    auto d = store.setBool(QStringLiteral("d"), true);
    QVERIFY(!QFile::exists(path));

    runTask(std::move(a));
    // The one commit completed every write of the turn.
    QVERIFY(b.isReady());
    QVERIFY(c.isReady());
    QVERIFY(d.isReady());
    const QJsonObject doc = readJson(path);
    // "a", "b" and "d". The removed name must not leave a trace in the file.
    QCOMPARE(doc.keys().size(), 3);
    QCOMPARE(doc.value(QStringLiteral("b")).toString(), QStringLiteral("two"));
    QCOMPARE(doc.value(QStringLiteral("d")).toBool(), true);

    // A write of a later turn is a commit of its own.
    auto e = store.setInt(QStringLiteral("e"), 5);
    // The first commit is over, so it cannot complete this write as well. A new commit has to be
    // queued for it.
    QVERIFY(!e.isReady());
    QVERIFY(!readJson(path).contains(QStringLiteral("e")));
    runTask(std::move(e));
    QVERIFY(readJson(path).contains(QStringLiteral("e")));
}

void TestStorage::replacingKeepsPlace() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    KeyValueStore store(path);
    store.setInt(QStringLiteral("first"), 1);
    store.setInt(QStringLiteral("second"), 2);
    runTask(store.setInt(QStringLiteral("third"), 3));
    // Replacing a value, even with another kind, keeps its place.
    runTask(store.setString(QStringLiteral("first"), QStringLiteral("one")));
    QCOMPARE(store.keys(), (QStringList{"first", "second", "third"}));
    // The new value took over the key completely: the old integer is not kept beside the text.
    QVERIFY(!store.getInt(QStringLiteral("first")));
    KeyValueStore reopened(path);
    QCOMPARE(reopened.keys(), (QStringList{"first", "second", "third"}));
    QCOMPARE(reopened.getString(QStringLiteral("first")), std::optional<QString>(QStringLiteral("one")));
}

void TestStorage::removeAndClear() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    KeyValueStore store(path);
    store.setInt(QStringLiteral("a"), 1);
    store.setInt(QStringLiteral("b"), 2);
    runTask(store.setInt(QStringLiteral("c"), 3));

    auto removed = store.remove(QStringLiteral("b"));
    QVERIFY(!store.contains(QStringLiteral("b")));
    QVERIFY(!store.getInt(QStringLiteral("b")));
    QVERIFY(readJson(path).contains(QStringLiteral("b"))); // still on disk until the commit
    runTask(std::move(removed));
    QVERIFY(!readJson(path).contains(QStringLiteral("b")));
    {
        KeyValueStore reopened(path);
        QCOMPARE(reopened.keys(), (QStringList{"a", "c"}));
    }

    runTask(store.remove(QStringLiteral("missing"))); // removing a missing key is fine
    QCOMPARE(store.keys(), (QStringList{"a", "c"}));

    auto cleared = store.clear();
    QVERIFY(store.keys().isEmpty());
    QVERIFY(!store.contains(QStringLiteral("a")));
    runTask(std::move(cleared));
    QVERIFY(QFile::exists(path));
    // readJson() also gives an empty object for a missing or broken file. The check before this
    // one rules out the first, and the reopened store with no reports rules out the second.
    QVERIFY(readJson(path).isEmpty());
    KeyValueStore reopened(path);
    QVERIFY(reopened.keys().isEmpty());
    QVERIFY(m_reports.empty()); // an empty store is not a corrupt one
}

void TestStorage::flushWaitsForPendingWrites() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    KeyValueStore store(path);
    // Nothing pending: done at once.
    auto idle = store.flush();
    // With nothing to wait for, the task is complete on return, so a caller awaiting it does not
    // depend on a commit that would never come.
    QVERIFY(idle.isReady());

    store.setInt(QStringLiteral("a"), 1); // not awaited by the writer
    auto flushed = store.flush();
    // The write above has not been committed, and its own task was dropped. flush() still has to
    // know about it and stay open.
    QVERIFY(!flushed.isReady());
    runTask(std::move(flushed));
    QCOMPARE(readJson(path).value(QStringLiteral("a")).toInteger(), 1);

    // flushNow commits synchronously.
    store.setInt(QStringLiteral("b"), 2);
    // No runTask() here: the file is checked on the next line without the event loop having run,
    // so the write must be finished when this returns.
    store.flushNow();
    QCOMPARE(readJson(path).value(QStringLiteral("b")).toInteger(), 2);
}

void TestStorage::destructionCommitsPendingWrites() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    // Declared outside the block so that it outlives the store. The destructor has to complete it,
    // and its result must stay readable without the store.
    QCoro::Task<void> pending;
    {
        KeyValueStore store(path);
        pending = store.setString(QStringLiteral("last words"), QStringLiteral("saved"));
        QVERIFY(!pending.isReady());
    }
    QVERIFY(pending.isReady());
    // Running a finished task returns at once and would throw if the commit had failed.
    runTask(std::move(pending));
    QCOMPARE(readJson(path).value(QStringLiteral("last words")).toString(), QStringLiteral("saved"));
    // The commit queued for the gone store does nothing.
    QCoreApplication::processEvents();
}

void TestStorage::writeFailureThrows_data() {
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("folder is a file") << false;
    QTest::newRow("read-only folder") << true;
}

// Both rows make a path that cannot be written, by different errors. Opening a store on it must
// work, and only the commit may fail.
void TestStorage::writeFailureThrows() {
    QFETCH(bool, readOnlyFolder);
    const QString dir = newDir();
    QString path;
    if (readOnlyFolder) {
        // The superuser is not held back by permission bits, so the write would succeed and the
        // row would fail for no fault of the store.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString locked = dir + QStringLiteral("/locked");
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        path = locked + QStringLiteral("/prefs.json");
    } else {
        // A plain file stands where the path needs a folder, so the store's file can be neither
        // made nor found there.
        QVERIFY(writeAll(dir + QStringLiteral("/not-a-folder"), "x"));
        path = dir + QStringLiteral("/not-a-folder/prefs.json");
    }

    KeyValueStore store(path);
    auto a = store.setInt(QStringLiteral("a"), 1);
    auto b = store.setInt(QStringLiteral("b"), 2);
    QCOMPARE(store.getInt(QStringLiteral("a")), std::optional<qint64>(1)); // still readable
    QVERIFY_THROWS_EXCEPTION(StoreWriteError, runTask(std::move(a)));
    // Every write of the failed commit fails.
    QVERIFY(b.isReady());
    // Each task carries the error for itself. Awaiting the first does not use it up for the
    // second.
    QVERIFY_THROWS_EXCEPTION(StoreWriteError, runTask(std::move(b)));
    try {
        runTask(store.setInt(QStringLiteral("c"), 3));
        // Without this, a write that wrongly succeeded would skip the catch block and the check of
        // the message with it.
        QFAIL("the write should have failed");
    } catch (const StoreWriteError& e) {
        QVERIFY(QString::fromUtf8(e.what()).contains(path));
    }
    QVERIFY(!QFile::exists(path));
    // Taken back: the store holds what the file holds.
    QVERIFY(!store.contains(QStringLiteral("a")));
    QVERIFY(store.keys().isEmpty());
    // Failed writes are the awaiting caller's to handle, not unhandled reports.
    QVERIFY(m_reports.empty());
}

// The failing test limits files to 4096 bytes. Both sizes are above that, but they reach the limit
// in different ways, as the row names say.
void TestStorage::fullDiskKeepsTheLastSavedFile_data() {
    QTest::addColumn<int>("valueSize");
    QTest::newRow("cut in the buffered tail") << 6000;
    QTest::newRow("cut in one large write") << 40000;
}

void TestStorage::fullDiskKeepsTheLastSavedFile() {
    QFETCH(int, valueSize);
    const QString dir = newDir();
    const QString path = dir + QStringLiteral("/prefs.json");
    KeyValueStore store(path);
    runTask(store.setString(QStringLiteral("theme"), QStringLiteral("pink")));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();
    saved.close();

    // A limit on the size of written files stands in for a full disk: writes past it fail.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Passing the limit also raises SIGXFSZ, whose default action ends the process. Ignored, it
    // leaves the write to fail with an error that the store can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = old;
    // Only the soft limit is lowered. The hard limit stays, which is what allows a process without
    // special rights to raise the soft one again below.
    limited.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The error is kept and checked only after the limit and the signal handler are back. A check
    // that failed in between would return and leave both in place for the tests after it.
    QString failure;
    try {
        runTask(store.setString(QStringLiteral("draft"), QString(valueSize, u'x')));
    } catch (const StoreWriteError& e) {
        failure = QString::fromUtf8(e.what());
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(failure.contains(QStringLiteral("File too large")), qPrintable(failure)); // the system's reason
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The old content must be intact to the last byte, so the store cannot have written into the
    // file itself before knowing that the new content fits.
    QCOMPARE(saved.readAll(), before);
    saved.close();
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("prefs.json")});
    // The store holds what the file holds, and a later write of another key with room again
    // does not carry the draft its writer was told was not saved.
    QVERIFY(!store.contains(QStringLiteral("draft")));
    QCOMPARE(store.getString(QStringLiteral("theme")), std::optional<QString>(QStringLiteral("pink")));
    runTask(store.setString(QStringLiteral("theme"), QStringLiteral("mint")));
    QVERIFY(!readJson(path).contains(QStringLiteral("draft")));

    // With room again, the same draft set once more is written: the file lacks it.
    runTask(store.setString(QStringLiteral("draft"), QString(valueSize, u'x')));
    // The failed draft must not be remembered as already written. If it were, this equal value
    // would be skipped as unchanged and the size here would be 0.
    QCOMPARE(readJson(path).value(QStringLiteral("draft")).toString().size(), valueSize);
}

// Checks that equal writes are skipped by watching the inode of the file, which shows a rewrite
// even when the bytes come out the same.
void TestStorage::unchangedValueIsNotWrittenAgain() {
    const QString path = newDir() + QStringLiteral("/prefs.json");
    KeyValueStore store(path);
    runTask(store.setString(QStringLiteral("theme"), QStringLiteral("pink")));
    runTask(store.setInt(QStringLiteral("count"), 1));
    // Each commit replaces the file, so a new file number means a write.
    const auto fileNumber = [&] {
        struct stat info {};
        // 0 stands for a file that is not there. The check further down makes sure that the first
        // number is a real one before others are compared with it.
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    };
    const auto written = fileNumber();
    QVERIFY(written != 0);

    // Checked after each: file numbers are reused, so two writes could end on the first one.
    runTask(store.setString(QStringLiteral("theme"), QStringLiteral("pink")));
    QCOMPARE(fileNumber(), written);
    runTask(store.setInt(QStringLiteral("count"), 1));
    QCOMPARE(fileNumber(), written);

    // The same number of another kind is a change: the file keeps kinds apart.
    runTask(store.setDouble(QStringLiteral("count"), 1.0));
    // The old file still exists while its replacement is being written, so the two cannot share a
    // number and a single rewrite is bound to show.
    QVERIFY(fileNumber() != written);
    QVERIFY2(readAll(path).contains("1.0"), readAll(path).constData());

    // Set back while a write of a change is pending, it is written with that change.
    auto changed = store.setString(QStringLiteral("theme"), QStringLiteral("blue"));
    // "pink" is what the file already holds, but "blue" is waiting to be written. Skipping this
    // write because the file has the value would let "blue" through.
    auto back = store.setString(QStringLiteral("theme"), QStringLiteral("pink"));
    runTask(std::move(changed));
    runTask(std::move(back));
    QCOMPARE(readJson(path).value(QStringLiteral("theme")).toString(), QStringLiteral("pink"));
}

void TestStorage::nonFiniteRealIsRefused_data() {
    QTest::addColumn<double>("value");
    QTest::newRow("NaN") << std::nan("");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("-infinity") << -std::numeric_limits<double>::infinity();
}

void TestStorage::nonFiniteRealIsRefused() {
    // JSON cannot hold it; written as null it would cost every setting at the next start.
    QFETCH(double, value);
    const QString path = newDir() + QStringLiteral("/prefs.json");
    {
        KeyValueStore store(path);
        store.setString(QStringLiteral("theme"), QStringLiteral("dark"));
        runTask(store.setDouble(QStringLiteral("scale"), 1.5));
        QVERIFY_THROWS_EXCEPTION(StoreWriteError, runTask(store.setDouble(QStringLiteral("scale"), value)));
        // "scale" had a value and "fresh" did not. The refusal must keep the first as it was and
        // must not create the second.
        QVERIFY_THROWS_EXCEPTION(StoreWriteError, runTask(store.setDouble(QStringLiteral("fresh"), value)));
        QCOMPARE(store.getDouble(QStringLiteral("scale")), std::optional<double>(1.5)); // unchanged
        QVERIFY(!store.contains(QStringLiteral("fresh")));
        runTask(store.setInt(QStringLiteral("later"), 1)); // the store still writes
    }
    KeyValueStore reopened(path);
    QVERIFY(m_reports.empty());
    QVERIFY(reopened.movedAsidePath().isEmpty());
    QCOMPARE(reopened.getString(QStringLiteral("theme")), std::optional<QString>(QStringLiteral("dark")));
    QCOMPARE(reopened.getDouble(QStringLiteral("scale")), std::optional<double>(1.5));
    // The refused key is absent, and "scale" keeps its second place after the failed attempt to
    // replace it.
    QCOMPARE(reopened.keys(), (QStringList{"theme", "scale", "later"}));
}

void TestStorage::sharedStoresLiveUnderApplicationSupport() {
    const QString root = newDir() + QStringLiteral("/root");
    AppPaths::setRoot(root);
    // Comes after setRoot() so that a store opened under an earlier root is forgotten and shared()
    // opens one under this root.
    KeyValueStore::resetShared();
    const auto shared = KeyValueStore::shared();
    // Both calls have to give the same object. Two stores on one file would each hold their own
    // values and overwrite the other's.
    QCOMPARE(shared.get(), KeyValueStore::shared().get());
    QCOMPARE(shared->path(), AppPaths::applicationSupport() + QStringLiteral("/preferences.json"));
    const auto defaults = KeyValueStore::userDefaults();
    QCOMPARE(defaults.get(), KeyValueStore::userDefaults().get());
    QVERIFY(defaults.get() != shared.get());
    QCOMPARE(defaults->path(), AppPaths::applicationSupport() + QStringLiteral("/user_defaults.json"));

    // Forgetting them commits what is pending.
    shared->setBool(QStringLiteral("onboarded"), true);
    KeyValueStore::resetShared();
    // The local pointer still holds the old store, so its destructor has not run. The value can
    // only be on disk because resetShared() committed it.
    QCOMPARE(readJson(shared->path()).value(QStringLiteral("onboarded")).toBool(), true);
    // The old store is still alive, so a new one cannot sit at its address. Different pointers
    // prove that a new store was opened, and the next line that it read the file.
    QVERIFY(KeyValueStore::shared().get() != shared.get());
    QCOMPARE(KeyValueStore::shared()->getBool(QStringLiteral("onboarded")), std::optional<bool>(true));
}

// ---- AppPaths --------------------------------------------------------------------

void TestStorage::rootFromSetRoot() {
    // Two levels that do not exist yet, so asking for the root has to make the parent as well.
    const QString root = newDir() + QStringLiteral("/by-option/data");
    QVERIFY(!QFileInfo::exists(root));
    AppPaths::setRoot(root);
    QCOMPARE(AppPaths::root(), root);
    QVERIFY(QFileInfo(root).isDir());
    QCOMPARE(modeOf(root), 0700);

    // A relative root is made absolute against the working folder.
    const QString base = newDir();
    const QString oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(base));
    AppPaths::setRoot(QStringLiteral("relative/root"));
    // The working folder is put back before the root is asked for. The path must therefore have
    // been resolved inside setRoot(); resolving it later would give a folder under oldCwd.
    QDir::setCurrent(oldCwd);
    QCOMPARE(AppPaths::root(), base + QStringLiteral("/relative/root"));
}

void TestStorage::rootFromEnvironment() {
    const QString root = newDir() + QStringLiteral("/by-env");
    // An override would win over the variable, so it has to be empty for the variable to be used
    // at all.
    AppPaths::setRoot({});
    qputenv("DIARY_DATA_DIR", QFile::encodeName(root));
    QCOMPARE(AppPaths::root(), root);
    QVERIFY(QFileInfo(root).isDir());
    QCOMPARE(modeOf(root), 0700);
    QCOMPARE(AppPaths::documents(), root + QStringLiteral("/documents"));
}

void TestStorage::setRootWinsOverEnvironment() {
    const QString byEnv = newDir() + QStringLiteral("/env");
    const QString byOption = newDir() + QStringLiteral("/option");
    // Both sources are set at once, to different folders, so the answer shows which one was taken.
    // Clearing the override then shows that the variable was ignored rather than lost.
    qputenv("DIARY_DATA_DIR", QFile::encodeName(byEnv));
    AppPaths::setRoot(byOption);
    QCOMPARE(AppPaths::root(), byOption);
    // Clearing the override falls back to the environment.
    AppPaths::setRoot({});
    QCOMPARE(AppPaths::root(), byEnv);
}

void TestStorage::foldersUnderRoot() {
    const QString root = newDir() + QStringLiteral("/root");
    AppPaths::setRoot(root);
    QCOMPARE(AppPaths::documents(), root + QStringLiteral("/documents"));
    QCOMPARE(AppPaths::applicationSupport(), root + QStringLiteral("/support"));
    QCOMPARE(AppPaths::databases(), root + QStringLiteral("/databases"));
    QCOMPARE(AppPaths::temporary(), root + QStringLiteral("/tmp"));
    const QStringList folders{AppPaths::documents(), AppPaths::applicationSupport(), AppPaths::databases(),
                              AppPaths::temporary()};
    for (const QString& f : folders) {
        QVERIFY2(QFileInfo(f).isDir(), qPrintable(f));
        // The slash is part of the prefix, so a sibling such as "/root2" would not pass as a
        // folder under "/root".
        QVERIFY(f.startsWith(root + QLatin1Char('/')));
    }
    // A set drops duplicates, so four entries mean that no two kinds of data share a folder.
    QCOMPARE(QSet<QString>(folders.begin(), folders.end()).size(), 4);
}

void TestStorage::foldersArePrivate() {
    const QString root = newDir() + QStringLiteral("/private");
    AppPaths::setRoot(root);
    for (const QString& f : {AppPaths::root(), AppPaths::documents(), AppPaths::applicationSupport(),
                             AppPaths::databases(), AppPaths::temporary()})
        QVERIFY2(modeOf(f) == 0700, qPrintable(QStringLiteral("%1 has mode %2").arg(f).arg(modeOf(f), 0, 8)));

    // A folder that exists with wider access is narrowed.
    const QString open = root + QStringLiteral("/documents");
    // Qt's flags take four bits each for owner, user, group and others, and 7 in each grants read,
    // write and execute. The folder ends up with mode 0777.
    QVERIFY(QFile::setPermissions(open, QFileDevice::Permissions(0x7777)));
    // Makes sure that the folder really was opened up. Otherwise the check after the call would
    // pass without anything having been narrowed.
    QVERIFY(modeOf(open) != 0700);
    // Merely asking for the path repairs the mode, so the folder is brought back to 0700 each time
    // it is handed out this way, not only when it is first made.
    QCOMPARE(AppPaths::documents(), open);
    QCOMPARE(modeOf(open), 0700);

    // ensurePrivateDir makes parents as needed.
    const QString nested = root + QStringLiteral("/a/b/c");
    QCOMPARE(AppPaths::ensurePrivateDir(nested), nested);
    QVERIFY(QFileInfo(nested).isDir());
    QCOMPARE(modeOf(nested), 0700);
}

// The QCoreApplication made here supplies the event loop that queued commits and signals need; no
// display is required.
QTEST_GUILESS_MAIN(TestStorage)
#include "tst_platform_storage.moc"
