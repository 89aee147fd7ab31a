// A restore killed half-way leaves a whole diary: the one from before, or the new one.
// The test runs itself again as the child that is killed.
#include "repository/notes_model.h"
#include "service/preferences_service.h"
#include "tst_notes_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QtTest>
#include <sqlite3.h>
#include <storage/key_value_store.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace diary;
using namespace notes_test;

namespace {

constexpr const char* childFlag = "--replace-child";
constexpr const char* stopLine = "STOPPED";
constexpr int oldEntries = 20;
constexpr int newEntries = 200;

// Where the child stops: at the n-th row inserted into `table`, it tells the parent and
// waits to be killed.
const char* stopTable = nullptr;
int stopAtRow = 0;
int insertedRows = 0;

void onRowChange(void*, int operation, const char*, const char* table, sqlite3_int64) {
    if (operation != SQLITE_INSERT || !stopTable || std::strcmp(table, stopTable) != 0)
        return;
    if (++insertedRows < stopAtRow)
        return;
    std::printf("%s\n", stopLine);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

int watchRows(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_update_hook(db, onRowChange, nullptr);
    return SQLITE_OK;
}

QList<Note> makeDiary(int count, const QString& title, qint64 firstId) {
    QList<Note> notes;
    for (int i = 0; i < count; ++i) {
        const qint64 id = firstId + i;
        notes << note(id, 1'700'000'000 + i * 3600, title, {sticker(id * 10, id), sticker(id * 10 + 1, id)});
    }
    return notes;
}

QSet<QString> titlesOf(const QList<Note>& notes) {
    QSet<QString> titles;
    for (const Note& n : notes)
        titles << n.title();
    return titles;
}

// The child: opens the diary at `path` and replaces it, stopping as told.
int runChild(const QString& path, const QString& table, int row) {
    const QByteArray tableName = table.toLatin1();
    if (!table.isEmpty()) {
        stopTable = tableName.constData();
        stopAtRow = row;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(watchRows));
    }
    platform::testing::FakeHost host;
    platform::Messenger::setAppDefault(host.appMessenger());
    host.script(QString::fromLatin1(NativeInteraction::channelName), QStringLiteral("getDatabasePath"),
                platform::testing::FakeHost::Answer::with(path));
    auto prefs = std::make_shared<PreferencesServiceImpl>(
        std::make_shared<platform::KeyValueStore>(path + QStringLiteral(".prefs.json")));
    NotesModel model(prefs);
    runTask(model.initialize(std::make_shared<SQLiteDatabaseProvider>()));
    runTask(model.loadDataFromDatabase());
    runTask(model.replaceWith(makeDiary(newEntries, QStringLiteral("new"), 1000)));
    return 0;
}

} // namespace

class TestNotesCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedReplaceLeavesAWholeDiary_data();
    void killedReplaceLeavesAWholeDiary();
};

void TestNotesCrash::killedReplaceLeavesAWholeDiary_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("killed among the entries") << "notes" << 60 << "old";
    QTest::newRow("killed among the stickers") << "stickers" << 250 << "old";
    QTest::newRow("not killed") << "" << 0 << "new";
}

void TestNotesCrash::killedReplaceLeavesAWholeDiary() {
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(QString, expected);

    StoreFixture fixture;
    {
        auto provider = fixture.openProvider();
        runTask(provider->insertNotes(makeDiary(oldEntries, QStringLiteral("old"), 1)));
        std::vector<StickerData> stickers;
        for (const Note& n : makeDiary(oldEntries, QStringLiteral("old"), 1))
            stickers.insert(stickers.end(), n.stickers()->begin(), n.stickers()->end());
        runTask(provider->insertStickers(stickers));
    } // closes the file

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(childFlag), fixture.databasePath(), table, QString::number(row)});
    QVERIFY(child.waitForStarted());
    if (table.isEmpty()) {
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
    } else {
        QByteArray output;
        QVERIFY(platform::testing::waitUntil(
            [&] {
                child.waitForReadyRead(50);
                output += child.readAllStandardOutput();
                return output.contains(stopLine) || child.state() == QProcess::NotRunning;
            },
            20000));
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    }

    auto provider = fixture.openProvider();
    const QList<Note> notes = runTask(provider->getNotes());
    const int count = expected == QStringLiteral("old") ? oldEntries : newEntries;
    QCOMPARE(notes.size(), count);
    QCOMPARE(titlesOf(notes), QSet<QString>{expected});
    for (const Note& n : notes)
        QCOMPARE(n.stickers()->size(), std::size_t(2));

    SQLite::Database db(provider->databasePath().toStdString(), SQLite::OPEN_READONLY);
    QCOMPARE(QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString()),
             QStringLiteral("ok"));
}

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String(childFlag))
        return runChild(args.at(2), args.at(3), args.at(4).toInt());
    TestNotesCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notes_crash.moc"
