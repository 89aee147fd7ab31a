// The SQLite entry store: schema creation and upgrades, rows, bulk inserts, reads.
#include "repository/data_errors.h"
#include "repository/sqlite_database_provider.h"
#include "tst_notes_support.h"

#include <nlohmann/json.hpp>
#include <QFloat16> // QCOMPARE of json values weighs the qfloat16 overload too, which needs the full type
#include <QTest>
#include <sqlite3.h>

#include <algorithm>

using namespace diary;
using namespace notes_test;

namespace {

// Statements SQLite runs while a test records them (every connection reports here).
std::vector<std::string>* recorded = nullptr;

// SQLite hands a statement trace the unexpanded SQL text as its fourth argument, so bound values
// show as `?` in what is stored. That is why the tests can compare whole statements without
// knowing the values. While `recorded` is null the statement is dropped.
int traceStatement(unsigned, void*, void*, void* sql) {
    if (recorded)
        recorded->push_back(static_cast<const char*>(sql));
    return 0;
}

// This has the shape of an extension entry point, which SQLite calls for each connection it opens
// once the function is registered. It must return SQLITE_OK, since another result makes the
// opening of that connection fail.
int installTrace(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, traceStatement, nullptr);
    return SQLITE_OK;
}

// Rows of each bulk INSERT into `table` that ran, in order.
QList<int> insertedRowsPerStatement(const std::vector<std::string>& statements, const std::string& table) {
    // The rows are counted by opening parentheses: one belongs to the column list and each VALUES
    // row adds one. `INSERT INTO t(a,b) VALUES (?,?),(?,?)` has three, which gives two rows. The
    // search from position 0 matches only statements that begin with the prefix, table name and
    // parenthesis included.
    QList<int> rows;
    for (const auto& sql : statements)
        if (sql.rfind("INSERT INTO " + table + "(", 0) == 0)
            rows << int(std::count(sql.begin(), sql.end(), '(')) - 1;
    return rows;
}

void exec(const QString& path, const std::string& sql) {
    // A second connection, separate from the provider's, changes the file behind its back. Without
    // the create flag a missing file throws instead of being made, and the connection closes on
    // return, so it holds no lock afterwards.
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.exec(sql);
}

// A file that is missing or cannot be opened gives the same empty result as an empty file. Callers
// that must tell these apart also check that the file exists or list its folder.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every field of every entry, stickers included, in order.
std::string maps(const QList<Note>& notes) {
    // JSON escapes line breaks inside strings, so each entry takes exactly one line and two lists
    // give equal text only when their entries agree in order as well.
    std::string out;
    for (const Note& n : notes)
        out += n.toMap().dump() + '\n';
    return out;
}

// The count covers the whole database, free pages included, so space left behind by deleted rows
// shows up here.
int pageCount(const QString& path) {
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA page_count").getInt();
}

// `count` entries of about 400 characters with a sticker each, newest first as a backup lists them.
QList<Note> newestFirst(int count) {
    // Entry 27, for instance, gets day key 27 * 86400, a text of 400 times 'b' (27 % 26 = 1) and
    // sticker 270. Ids and day keys fall together, so the list runs backwards by either.
    QList<Note> notes;
    for (int id = count; id >= 1; --id)
        notes << note(id, 86400 * qint64(id), QString(400, QChar(u'a' + id % 26)), {sticker(10 * id, id)});
    return notes;
}

// The stickers keep the order of their entries, so a list of entries with falling ids also gives
// stickers with falling ids.
std::vector<StickerData> stickersOf(const QList<Note>& notes) {
    std::vector<StickerData> out;
    for (const Note& n : notes)
        out.insert(out.end(), n.stickers()->begin(), n.stickers()->end());
    return out;
}

QStringList titles(const QList<Note>& notes) {
    QStringList out;
    for (const Note& n : notes)
        out << n.title();
    return out;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, after `initTestCase`, and a slot
// ending in `_data` fills the table for the slot of the same name, which then runs once per row.
// Each test builds its own StoreFixture. The state the tests share is the `recorded` pointer, and
// the store the provider class keeps for the app's start.
class TestNotesStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void openCreatesOrUpgrades_data();
    void openCreatesOrUpgrades();
    void failedUpgradeLeavesTheFileAsItWas();
    void defaultPathAndSingleOpen();
    void rowRoundTrip();
    void bulkInsertsPartition_data();
    void bulkInsertsPartition();
    void getNotesOrdersByDayAndJoinsOwnStickers();
    void plainTextOfStoredBytesAsOfTheContent_data();
    void plainTextOfStoredBytesAsOfTheContent();
    void rowOfTheWrongKindIsLeftOutAndNamed_data();
    void rowOfTheWrongKindIsLeftOutAndNamed();
    void updateKeepsAnUnsetCreationKey();
    void updateWritesOnlyWhatChanged_data();
    void updateWritesOnlyWhatChanged();
    void deletedEntryTakesItsStickersAlong();
    void stickerReplacement();
    void replaceAllRunsWholeBeforeLaterOperations_data();
    void replaceAllRunsWholeBeforeLaterOperations();
    void bulkWritesLeaveACompactFile_data();
    void bulkWritesLeaveACompactFile();
    void earlyOpeningReadsWhatAnOpenWould_data();
    void earlyOpeningReadsWhatAnOpenWould();
    void earlyReadGivesWayToChangesAndFailures();
    void damagedFileIsNamedAndLeftAsItIs_data();
    void damagedFileIsNamedAndLeftAsItIs();
};

void TestNotesStore::initTestCase() {
    // The registration holds for the whole process but reaches only connections opened later, so
    // it has to happen before the first test opens a store. The cast is needed because SQLite
    // declares the parameter as a function without arguments, though it calls it with three.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(installTrace));
}

void TestNotesStore::openCreatesOrUpgrades_data() {
    // Version 0 means that no file is made beforehand, so the store has to create one.
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<qint64>("creationOfRow2");
    // These are the columns the upgraded files are expected to start with. ALTER TABLE adds
    // columns at the end, so an upgraded table lists the later ones in the order they were added,
    // which differs from the order in a new file.
    const QStringList base{"id", "datetimekey", "mood", "title", "content", "images"};
    QTest::newRow("new file") << 0
                              << QStringList{"id",
                                             "datetimekey",
                                             "mood",
                                             "title",
                                             "content",
                                             "images",
                                             "creationdatetimekey",
                                             "lastupdateddatetimekey",
                                             "background",
                                             "listType",
                                             "style",
                                             "shouldShowPin",
                                             "shouldUpdateStickerPosition"}
                              << qint64(-1);
    // Here `style` comes before `background` and `listType`, while a new file has it after them.
    // Code that reads columns by position would therefore go wrong on one of the two layouts.
    const QStringList upgraded =
        base +
        QStringList{"creationdatetimekey", "lastupdateddatetimekey",     "style", "background", "listType",
                    "shouldShowPin",       "shouldUpdateStickerPosition"};
    // Version 1 rows get their day key as creation and last update.
    QTest::newRow("version 1") << 1 << upgraded << qint64(2000);
    // Rows from versions 3 and 4 are expected to come back with -1 for both creation and last
    // update, unlike rows from version 1, which take over their day key.
    QTest::newRow("version 3") << 3 << upgraded << qint64(-1);
    QTest::newRow("version 4") << 4 << upgraded << qint64(-1);
    // A later schema is left alone and only marked.
    QTest::newRow("version 6") << 6 << (upgraded + QStringList{"futureColumn"}) << qint64(-1);
}

void TestNotesStore::openCreatesOrUpgrades() {
    QFETCH(int, version);
    QFETCH(QStringList, columns);
    QFETCH(qint64, creationOfRow2);
    StoreFixture fixture;
    const QString path = fixture.databasePath();
    if (version > 0)
        createOldFile(path, version);

    auto provider = fixture.openProvider();
    // The version reads 5 after every opening, also for the file that came in as 6, whose extra
    // column has to survive the comparison below.
    QCOMPARE(userVersion(path), 5);
    QCOMPARE(columnsOf(path, "notes"), columns);
    QCOMPARE(columnsOf(path, "stickers"), (QStringList{"stickerId", "stickerNoteId", "stickerType",
                                                       "stickerPosition", "stickerRotation"}));

    const QList<Note> notes = runTask(provider->getNotes());
    // A new file has no rows to look at, so the checks of upgraded values end here.
    if (version == 0) {
        QVERIFY(notes.isEmpty());
        return;
    }
    QCOMPARE(notes.size(), 2);
    const Note& row2 = notes.at(0); // day key 2000 comes first
    QCOMPARE(row2.id(), 2);
    QCOMPARE(row2.creationDateTimeKey(), creationOfRow2);
    // Both keys are compared with the same expected number: 2000 for version 1, where the day key
    // fills them, and -1 for the other old versions.
    QCOMPARE(row2.lastUpdatedDateTimeKey(), creationOfRow2);
    QCOMPARE(row2.mood(), 2);
    QCOMPARE(row2.images(), QStringLiteral("a.jpg"));
    // Text columns the upgrade added read as empty for old rows. The two flags below differ: the
    // pin is off, while the sticker position update is on.
    QVERIFY(row2.style().isEmpty() && row2.background().isEmpty() && row2.listType().isEmpty());
    QVERIFY(!row2.shouldShowPin());
    QVERIFY(row2.shouldUpdateStickerPosition());
    QCOMPARE(row2.text(), QStringLiteral("old"));
}

void TestNotesStore::failedUpgradeLeavesTheFileAsItWas() {
    StoreFixture fixture;
    const QString path = fixture.databasePath();
    createOldFile(path, 3);
    // A version 3 file that somehow has listType already: its upgrade cannot add it.
    exec(path, "ALTER TABLE notes ADD listType TEXT NOT NULL DEFAULT ''");
    // The list is taken after the column was added by hand, so it already holds `listType`.
    // Comparing with it later shows whether the failed upgrade left other columns behind.
    const QStringList before = columnsOf(path, "notes");

    // The provider is made and initialized directly, so that the exception from the upgrade
    // reaches the check.
    auto provider = std::make_shared<SQLiteDatabaseProvider>();
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(provider->initializeDatabase()));
    // Version and columns are both compared, because an upgrade that stopped halfway could leave
    // new columns under the old number, and the next opening would then fail on them again.
    QCOMPARE(userVersion(path), 3);
    QCOMPARE(columnsOf(path, "notes"), before);
    // The failed open closed the file: nothing holds a lock on it.
    exec(path, "DELETE FROM notes WHERE id = 1");
}

void TestNotesStore::defaultPathAndSingleOpen() {
    StoreFixture fixture;
    // An empty path means that no file is named, and the provider falls back to `database.db` in
    // the app's database folder.
    fixture.setDatabasePath(QString());
    auto provider = fixture.openProvider();
    QCOMPARE(provider->databasePath(), platform::AppPaths::databases() + QStringLiteral("/database.db"));
    QVERIFY(QFile::exists(provider->databasePath()));
    // A provider opens once: a second call after a successful one throws. After a failed opening a
    // further call is allowed, which `earlyReadGivesWayToChangesAndFailures` checks.
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(provider->initializeDatabase()));

    // Reading before `initializeDatabase` is an error and does not pass for an empty diary.
    SQLiteDatabaseProvider unopened;
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(unopened.getNotes()));
}

void TestNotesStore::rowRoundTrip() {
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    // The id of -1 leaves the choice of id to the store, which returns it from `insertNote`. The
    // title and content carry non-ASCII characters so that a wrong text encoding would show.
    const Note original(NoteFields{.id = -1,
                                   .dateTimeKey = 1700000000,
                                   .creationDateTimeKey = 1690000000,
                                   .mood = 5,
                                   .title = QStringLiteral("Grüße"),
                                   .content = content(QStringLiteral("Ünïcode ✓")),
                                   .images = QStringLiteral("a.jpg,b.jpg"),
                                   .lastUpdatedDateTimeKey = 1700000100,
                                   .style = NoteTextStyle{AlignmentType::center}.toJsonString(),
                                   .background = QStringLiteral("clouds"),
                                   .listType = QStringLiteral("heart"),
                                   .shouldShowPin = true,
                                   .shouldUpdateStickerPosition = false});
    const qint64 id = runTask(provider->insertNote(original));
    // The large sticker id does not fit in 32 bits, so a narrowing anywhere on the way would
    // change it. It is inserted before 42 but read back after it.
    runTask(provider->insertStickers(
        {sticker(1700000000123456, id, StickerType::iLoveYou, {0.125, 1.0}, 3.0), sticker(42, id)}));

    const QList<Note> notes = runTask(provider->getNotes());
    QCOMPARE(notes.size(), 1);
    const Note& read = notes.first();
    // The whole row is compared at once, with the id the store gave out put into the original. A
    // column that is not written or not read makes the two maps differ.
    QCOMPARE(read.toDatabaseMap(), original.copyWith({.id = id}).toDatabaseMap());
    QCOMPARE(read.stickers()->size(), std::size_t(2));
    const StickerData& first = read.stickers()->at(1); // rows come in id order
    QCOMPARE(first.stickerId, 1700000000123456);
    QCOMPARE(first.stickerType, StickerType::iLoveYou);
    // 0.125 and 1.0 have exact binary forms, so the position can be compared without a tolerance
    // even after its way through text.
    QCOMPARE(first.position, QPointF(0.125, 1.0));
    QCOMPARE(first.rotation, 3.0);

    // Row → backup map → entry gives the same map again, with its integer and real kinds.
    const std::string map = read.toMap().dump();
    // `ordered_json` keeps the keys in the order they were read, while the plain `json` type sorts
    // them. Comparing the dumped text needs that order to be kept.
    QCOMPARE(Note::fromMap(nlohmann::ordered_json::parse(map)).toMap().dump(), map);
    // A rotation of 3.0 must stay a real number in the backup and not turn into `3`, just as the
    // mood must stay an integer and not become `5.0`.
    QVERIFY(map.find(R"("stickerRotation":3.0)") != std::string::npos);
    QVERIFY(map.find(R"("mood":5,)") != std::string::npos);
}

void TestNotesStore::bulkInsertsPartition_data() {
    QTest::addColumn<int>("notes");
    QTest::addColumn<int>("stickers");
    QTest::addColumn<QList<int>>("noteRows");
    QTest::addColumn<QList<int>>("stickerRows");
    // Entries go in at most 14 to a statement, so 30 of them take three: 14, 14 and the remaining
    // 2.
    QTest::newRow("30 entries") << 30 << 0 << QList<int>{14, 14, 2} << QList<int>{};
    // Empty lists must run no INSERT at all, since one without rows would not be valid SQL.
    QTest::newRow("none") << 0 << 0 << QList<int>{} << QList<int>{};
    // Stickers go in at most 40 to a statement, so 41 of them need a second statement with a
    // single row. The one entry is there to own them.
    QTest::newRow("41 stickers") << 1 << 41 << QList<int>{1} << QList<int>{40, 1};
}

void TestNotesStore::bulkInsertsPartition() {
    QFETCH(int, notes);
    QFETCH(int, stickers);
    QFETCH(QList<int>, noteRows);
    QFETCH(QList<int>, stickerRows);
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    QList<Note> entries;
    for (int i = 1; i <= notes; ++i)
        entries << note(i, 1000 + i);
    // All stickers belong to entry 1, which lets one count at the end show that none was lost
    // between two statements.
    std::vector<StickerData> stickerRowsToInsert;
    for (int i = 1; i <= stickers; ++i)
        stickerRowsToInsert.push_back(sticker(i, 1));

    std::vector<std::string> statements;
    // `recorded` points to a local vector from here on. It is set back to null before the first
    // QCOMPARE, because a failed comparison returns from the function and would leave the pointer
    // to a vector that is gone.
    recorded = &statements;
    runTask(provider->insertNotes(entries));
    runTask(provider->insertStickers(stickerRowsToInsert));
    recorded = nullptr;
    QCOMPARE(insertedRowsPerStatement(statements, "notes"), noteRows);
    QCOMPARE(insertedRowsPerStatement(statements, "stickers"), stickerRows);

    const QList<Note> stored = runTask(provider->getNotes());
    QCOMPARE(stored.size(), notes);
    if (notes) {
        // The entry with id 1 has the lowest day key, 1001, and therefore comes last.
        QCOMPARE(stored.last().id(), 1); // their own ids
        QCOMPARE(stored.last().stickers()->size(), std::size_t(stickers));
    }
}

void TestNotesStore::getNotesOrdersByDayAndJoinsOwnStickers() {
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    // Entries of equal day keys in the table's order, as SQLite's sort gives them.
    runTask(provider->insertNotes({note(7, 200, "b2"), note(1, 100, "a"), note(2, 300, "c"), note(3, 200, "b"),
                                   note(5, 200, "b1")}));
    // Sticker 13 names entry 99, which does not exist. The counts below show that it ends up with
    // none of the entries checked for stickers.
    runTask(provider->insertStickers({sticker(10, 3), sticker(11, 1), sticker(12, 3), sticker(13, 99)}));

    const QList<Note> notes = runTask(provider->getNotes());
    // The highest day key comes first: 300 is "c". The three entries at 200 follow with their ids
    // rising, 3, 5 and 7, although 7 was inserted first. The entry at 100 closes the list.
    QCOMPARE(titles(notes), (QStringList{"c", "b", "b1", "b2", "a"}));
    QCOMPARE(notes[0].stickers(), emptyStickerList());
    // This is entry 3, which owns stickers 10 and 12. Sticker 11 lies between them by id but
    // belongs to entry 1, so a join that took neighbouring rows would show here.
    QCOMPARE(notes[1].stickers()->size(), std::size_t(2));
    QCOMPARE(notes[1].stickers()->at(0).stickerId, 10);
    QCOMPARE(notes[1].stickers()->at(1).stickerId, 12);
    QCOMPARE(notes[4].stickers()->size(), std::size_t(1));
    QCOMPARE(notes[4].stickers()->at(0).stickerNoteId, 1);
}

void TestNotesStore::plainTextOfStoredBytesAsOfTheContent_data() {
    // The content column as hex bytes: the plain text read from the row must be the text
    // of the content the entry holds, whatever the bytes.
    QTest::addColumn<QByteArray>("bytes");
    // The literal is split before the "e" because a hex escape in C++ takes every hex digit that
    // follows, and `\x9fe` would be read as one number. The same holds for `\xff` before "b"
    // further down.
    QTest::newRow("non-ASCII") << QByteArray("[{\"insert\":\"Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80\\n\"}]");
    // The three bytes EF BB BF stand before the opening bracket, so the column does not start with
    // the list itself.
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[{\"insert\":\"x\\n\"}]");
    // The byte FF occurs nowhere in valid UTF-8, so it can only be read as a replacement
    // character.
    QTest::newRow("undecodable byte") << QByteArray("[{\"insert\":\"a\xff" "b\"}]");
    // C3 A4 would be "ä" if the bytes stood together. Here the JSON between them parts the two, so
    // each is invalid by itself. Joining the inserts as raw bytes and decoding afterwards would
    // wrongly produce the letter.
    QTest::newRow("lead byte split by a key") << QByteArray("[{\"insert\":\"a\xc3\"},{\"insert\":\"\xa4\"}]");
}

void TestNotesStore::plainTextOfStoredBytesAsOfTheContent() {
    QFETCH(QByteArray, bytes);
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    runTask(provider->insertNotes({note(1, 100)}));
    // The bytes go in as a hex literal cast to text, which SQLite stores unchecked. Inserting
    // through the provider could not do this, since a QString cannot carry undecodable bytes. The
    // entry is the only row, so the UPDATE needs no WHERE.
    exec(provider->databasePath(), "UPDATE notes SET content = CAST(x'" + bytes.toHex().toStdString() + "' AS TEXT)");

    const Note stored = runTask(provider->getNotes()).at(0);
    // This entry is built from the decoded content alone, so its plain text comes from the content
    // and not from the row's bytes.
    const Note fromContent(NoteFields{.id = 1, .dateTimeKey = 1, .creationDateTimeKey = 1, .content = stored.content()});
    // Without this check two empty texts would count as equal, and a read that lost the text
    // altogether could pass.
    QVERIFY(!stored.text().isEmpty());
    QCOMPARE(stored.text(), fromContent.text());
    // The entry keeps the content as the bytes decode, whatever form it holds it in.
    QCOMPARE(stored.content(), QString::fromUtf8(bytes));
}

// A row the read cannot take is left out of the diary and named; the rest is read. An entry
// keeps its other stickers when one of them cannot be read.
void TestNotesStore::rowOfTheWrongKindIsLeftOutAndNamed_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named");
    // SQLite keeps text in a column of numbers when it cannot convert it, so such rows can exist
    // in a real file. The read has to check the kind of each value itself.
    QTest::newRow("mood as text") << "UPDATE notes SET mood = 'happy' WHERE id = 1" << "entry 1";
    QTest::newRow("title as bytes") << "UPDATE notes SET title = x'00' WHERE id = 1" << "entry 1";
    // This content is valid JSON, but an object at the top where a list is required, so parsing
    // alone does not find the fault.
    QTest::newRow("content not a list") << R"(UPDATE notes SET content = '{"insert":"x"}' WHERE id = 1)" << "entry 1";
    QTest::newRow("content not JSON") << "UPDATE notes SET content = 'not json{ secret' WHERE id = 1"
                                      << "entry 1";
    QTest::newRow("content JSON cut short")
        << R"(UPDATE notes SET content = '[{"insert":"secret' WHERE id = 1)"
        << "entry 1";
    QTest::newRow("sticker rotation as text") << "UPDATE stickers SET stickerRotation = 'tilted' WHERE stickerId = 10"
                                             << "sticker 10 of entry 1";
    QTest::newRow("sticker of unknown type")
        << "UPDATE stickers SET stickerType = 'secret' WHERE stickerId = 10"
        << "sticker 10 of entry 1";
    QTest::newRow("sticker position not JSON")
        << "UPDATE stickers SET stickerPosition = 'secret' WHERE stickerId = 10"
        << "sticker 10 of entry 1";
    // The sticker row is readable in itself and is reported because there is no entry 99 to hang
    // it on.
    QTest::newRow("sticker of no entry") << "UPDATE stickers SET stickerNoteId = 99 WHERE stickerId = 10"
                                         << "sticker 10 of entry 99";
    // Text that is no number reads as 0 when SQLite is asked for an integer, so the message names
    // entry 0. The text itself must not show up in it.
    QTest::newRow("sticker owner as text")
        << "UPDATE stickers SET stickerNoteId = 'secret' WHERE stickerId = 10"
        << "sticker 10 of entry 0";
}

void TestNotesStore::rowOfTheWrongKindIsLeftOutAndNamed() {
    QFETCH(QString, change);
    QFETCH(QString, named);
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    runTask(provider->insertNotes({note(1, 100), note(2, 200)}));
    runTask(provider->insertStickers({sticker(10, 1), sticker(11, 1)}));
    QCOMPARE(runTask(provider->getNotes()).size(), 2);
    // A read without faults leaves the list empty, so whatever is found in it later comes from the
    // change made below.
    QVERIFY(provider->unreadRows().isEmpty());

    exec(provider->databasePath(), change.toStdString());
    const QList<Note> notes = runTask(provider->getNotes());
    // From here on `sticker` is this flag and hides the helper function called above. The expected
    // name tells which kind of row was spoiled.
    const bool sticker = named.startsWith(QStringLiteral("sticker"));
    // A spoiled entry is missing from the list, so one of the two remains. A spoiled sticker costs
    // no entry.
    QCOMPARE(notes.size(), sticker ? 2 : 1);
    // Entry 1 has the lower day key and comes last. It started with stickers 10 and 11 and must
    // still have 11 when 10 is unreadable or belongs to another entry.
    if (sticker)
        QCOMPARE(notes.last().stickers()->size(), std::size_t(1));
    QCOMPARE(provider->unreadRows().size(), 1);
    const QString described = provider->unreadRows().first().describe();
    // The opening parenthesis is part of the comparison, so "entry 1" cannot match a message about
    // entry 10.
    QVERIFY2(described.startsWith(named + QStringLiteral(" (")), qPrintable(described));
    // The cause is in words of our own: no part of the row's text reaches a message or a log.
    QVERIFY2(!described.contains(QStringLiteral("secret")), qPrintable(described));
    // An error the read expects takes no stack trace (a trace per row made a start of many such
    // rows take minutes).
    QVERIFY(FormatError("x").stackTrace().empty() && TypeError("x").stackTrace().empty());
    // Read again: named once.
    runTask(provider->getNotes());
    // The list must not grow with each read, or a fault would be reported again every time the
    // diary is loaded.
    QCOMPARE(provider->unreadRows().size(), 1);
}

void TestNotesStore::updateKeepsAnUnsetCreationKey() {
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    runTask(provider->insertNotes({note(4, 1000, "before", {}, 900, 950)}));
    // A creation key of -1 means unset. The entry was stored with 900 there, and the update must
    // not overwrite that with -1.
    const Note edited(NoteFields{.id = 4,
                                 .dateTimeKey = 5000,
                                 .creationDateTimeKey = -1,
                                 .title = QStringLiteral("after"),
                                 .lastUpdatedDateTimeKey = 6000});
    runTask(provider->updateNote(edited));
    const Note stored = runTask(provider->getNotes()).first();
    QCOMPARE(stored.title(), QStringLiteral("after"));
    QCOMPARE(stored.dateTimeKey(), 5000);
    // The creation key alone keeps its old value, while title, day key and last update take the
    // new ones.
    QCOMPARE(stored.creationDateTimeKey(), 900);
    QCOMPARE(stored.lastUpdatedDateTimeKey(), 6000);
}

void TestNotesStore::updateWritesOnlyWhatChanged_data() {
    QTest::addColumn<int>("mood");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withStoredCopy");
    QTest::addColumn<QString>("written"); // the SET list of the one UPDATE; empty: none ran
    // With the stored entry at hand the update names just the column that differs, and the time of
    // the last update along with it.
    QTest::newRow("mood") << 5 << "same" << true << "mood = ?, lastupdateddatetimekey = ?";
    QTest::newRow("text") << 3 << "longer text" << true << "content = ?, lastupdateddatetimekey = ?";
    // An entry equal to its stored copy must cause no UPDATE, so saving without an edit leaves the
    // file alone.
    QTest::newRow("nothing") << 3 << "same" << true << "";
    // With nothing to compare against, the columns are written even where the values are the same.
    // `creationdatetimekey` is missing from the list because the entry carries -1 for it.
    QTest::newRow("no stored copy") << 3 << "same" << false
                                    << "id = ?, datetimekey = ?, mood = ?, title = ?, content = ?, images = ?, "
                                       "lastupdateddatetimekey = ?, style = ?, background = ?, listType = ?, "
                                       "shouldShowPin = ?, shouldUpdateStickerPosition = ?";
}

void TestNotesStore::updateWritesOnlyWhatChanged() {
    QFETCH(int, mood);
    QFETCH(QString, text);
    QFETCH(bool, withStoredCopy);
    QFETCH(QString, written);
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    // Both versions of the entry come from this one lambda, so they differ in nothing but the
    // three arguments.
    const auto entry = [](int mood, const QString& text, qint64 lastUpdated) {
        return Note(NoteFields{.id = 4,
                               .dateTimeKey = 1000,
                               .creationDateTimeKey = -1,
                               .mood = mood,
                               .title = QStringLiteral("t"),
                               .content = content(text),
                               .lastUpdatedDateTimeKey = lastUpdated});
    };
    const Note stored = entry(3, QStringLiteral("same"), 900);
    runTask(provider->insertNotes({stored}));
    // The last update moves from 900 to 2000 only with a real change. In the "nothing" row it
    // stays 900, since a new time alone would already make the entries differ.
    const bool changed = mood != 3 || text != QStringLiteral("same");
    const Note edited = entry(mood, text, changed ? 2000 : 900);

    std::vector<std::string> statements;
    recorded = &statements;
    // The second argument is the entry as it was last stored. The store compares the two to choose
    // the columns, and without it cannot leave out unchanged ones.
    runTask(provider->updateNote(edited, withStoredCopy ? std::optional<Note>(stored) : std::nullopt));
    recorded = nullptr;
    QStringList updates;
    // Other statements may run around the update, such as those of a transaction, so only texts
    // that begin with UPDATE are kept.
    for (const auto& sql : statements)
        if (sql.rfind("UPDATE", 0) == 0)
            updates << QString::fromStdString(sql);
    if (written.isEmpty())
        QCOMPARE(updates, QStringList());
    else
        QCOMPARE(updates, QStringList{"UPDATE OR REPLACE notes SET " + written + " WHERE id = ?"});

    // The row is read back whole, because a statement with the right column list could still have
    // its values bound in the wrong order.
    const Note back = runTask(provider->getNotes()).first();
    QCOMPARE(back.mood(), mood);
    QCOMPARE(back.text(), edited.text());
    QCOMPARE(back.content(), edited.content());
    QCOMPARE(back.lastUpdatedDateTimeKey(), edited.lastUpdatedDateTimeKey());
}

void TestNotesStore::deletedEntryTakesItsStickersAlong() {
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    const Note first = note(-1, 100, "first");
    const qint64 id1 = runTask(provider->insertNote(first));
    const qint64 id2 = runTask(provider->insertNote(note(-1, 200, "second")));
    // The second entry gets two stickers, so a delete that removed only one row would leave one
    // behind.
    runTask(provider->insertStickers({sticker(1, id1), sticker(2, id2), sticker(3, id2)}));

    // The entry passed in has the right id but no stickers in it, so the store has to find the
    // sticker rows by the entry's id.
    runTask(provider->deleteNote(note(id2, 200)));
    // SQLite hands the freed largest id out again; the new entry must not inherit stickers.
    const qint64 id3 = runTask(provider->insertNote(note(-1, 300, "third")));
    // The checks below depend on this. The ids were 1 and 2, and after 2 is deleted the next one
    // is again the largest plus one, so 2. With a fresh id the new entry would have no stickers
    // even if the old rows had stayed.
    QCOMPARE(id3, id2);
    const QList<Note> notes = runTask(provider->getNotes());
    QCOMPARE(titles(notes), (QStringList{"third", "first"}));
    QCOMPARE(notes[0].stickers(), emptyStickerList());
    QCOMPARE(notes[1].stickers()->size(), std::size_t(1));
}

void TestNotesStore::stickerReplacement() {
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    runTask(provider->insertNotes({note(1, 100), note(2, 200)}));
    runTask(provider->insertStickers({sticker(10, 1), sticker(11, 1), sticker(20, 2)}));

    // Entry 1 keeps sticker 11 (moved) and takes sticker 20 over from entry 2.
    runTask(provider->updateStickersFromNote(
        note(1, 100, "t", {sticker(11, 1, StickerType::cup, {0.5, 0.5}), sticker(20, 1)})));
    QList<Note> notes = runTask(provider->getNotes());
    // Index 1 is entry 1, with the lower day key. It held 10 and 11 and now holds 11 and 20, so
    // the count is the same as before though sticker 10 is gone.
    QCOMPARE(notes[1].stickers()->size(), std::size_t(2));
    // Stickers come by id, so 11 is first. Its type shows that the row was replaced and not just
    // kept.
    QCOMPARE(notes[1].stickers()->at(0).stickerType, StickerType::cup);
    // Sticker 20 changed its owner and was not copied, so entry 2 is left without any.
    QCOMPARE(notes[0].stickers(), emptyStickerList());

    // No stickers: the entry's rows go and nothing is inserted.
    runTask(provider->updateStickersFromNote(note(1, 100)));
    notes = runTask(provider->getNotes());
    QCOMPARE(notes[1].stickers(), emptyStickerList());
}

void TestNotesStore::replaceAllRunsWholeBeforeLaterOperations_data() {
    QTest::addColumn<bool>("clash");
    QTest::newRow("written") << false;
    QTest::newRow("failed on a clashing id") << true;
}

// The replace writes on a worker while the caller's event loop runs: an operation started
// meanwhile waits for it and never lands inside its transaction, which a failure rolls back
// to the diary before.
void TestNotesStore::replaceAllRunsWholeBeforeLaterOperations() {
    QFETCH(bool, clash);
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    constexpr qint64 day = 86400;
    // Day 9000 is later than all days of the replacement, which end at 3001. The first title in
    // the final list therefore tells whether the old diary is still there.
    runTask(provider->insertNotes({note(1, 9000 * day, "old")}));
    runTask(provider->insertStickers({sticker(10, 1)}));

    QList<Note> replacement; // each on its own day, after the one added meanwhile
    // Entry 1 lies on day 2 and entry 3000 on day 3001. In the clashing case the last entry takes
    // id 1 a second time, which breaks the primary key and fails the replace.
    for (int id = 1; id <= 3000; ++id)
        replacement << note(clash && id == 3000 ? 1 : id, (1 + id) * day, "new");
    std::vector<StickerData> stickers{sticker(20, 2), sticker(21, 3)};
    // The task starts running when it is created and is not awaited here, so the insert on the
    // next line is started while the replace is still under way.
    QCoro::Task<void> replace = provider->replaceAll(replacement, stickers);
    const qint64 added = runTask(provider->insertNote(note(-1, day / 2, "meanwhile")));
    if (clash)
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(std::move(replace)));
    else
        runTask(std::move(replace));

    const QList<Note> notes = runTask(provider->getNotes());
    // After a failure there is the one old entry and the one added meanwhile, which makes 2. After
    // success there are 3000 new ones and that one, which makes 3001.
    QCOMPARE(notes.size(), (clash ? 1 : 3000) + 1);
    // Its day key is half a day, 43200, lower than all others, so it comes last in both cases.
    QCOMPARE(notes.last().title(), QStringLiteral("meanwhile"));
    // The id shows the order in which things ran. After a rollback the largest id is 1 and the
    // next is 2. After a full replace it is 3000 and the next is 3001. An insert that ran before
    // the replace would have got 2 in both cases.
    QCOMPARE(notes.last().id(), clash ? 2 : 3001);
    QCOMPARE(added, notes.last().id());
    QCOMPARE(notes.first().title(), clash ? QStringLiteral("old") : QStringLiteral("new"));
    std::size_t stickerRows = 0;
    for (const Note& n : notes)
        stickerRows += n.stickers()->size();
    // After a failure the old sticker 10 must be back. After success it is gone and the two new
    // ones are there.
    QCOMPARE(stickerRows, clash ? std::size_t(1) : std::size_t(2));
}

void TestNotesStore::bulkWritesLeaveACompactFile_data() {
    QTest::addColumn<int>("before"); // entries the file held
    QTest::addColumn<bool>("replace"); // else inserted into the file as it is
    QTest::addColumn<int>("entries");
    // The rows differ in what the file holds beforehand: nothing, as much as is written, or twice
    // as much. In the last case the pages no longer needed must leave the file too.
    QTest::newRow("replace of an empty diary") << 0 << true << 1500;
    QTest::newRow("replace of the same entries") << 1500 << true << 1500;
    QTest::newRow("replace of a longer diary") << 3000 << true << 1500;
    QTest::newRow("insert into an empty diary") << 0 << false << 1500;
}

// Rows written in a backup's order (newest first) take no more pages than the same rows
// written into a fresh file in the order of their ids, free pages included.
void TestNotesStore::bulkWritesLeaveACompactFile() {
    QFETCH(int, before);
    QFETCH(bool, replace);
    QFETCH(int, entries);
    const QList<Note> notes = newestFirst(entries);
    int freshPages = 0;
    {
        // The fresh store gives the measure. It lives in its own block, so it is gone before the
        // store under test is set up.
        StoreFixture fresh;
        auto provider = fresh.openProvider();
        // The reversed copy has rising ids, and so have the stickers taken from it. Rows appended
        // in key order fill SQLite's pages one after the other, while falling keys split pages and
        // leave gaps.
        QList<Note> ascending = notes;
        std::reverse(ascending.begin(), ascending.end());
        runTask(provider->insertNotes(ascending));
        runTask(provider->insertStickers(stickersOf(ascending)));
        // The provider is let go before the pages are counted, so that the count is taken from a
        // file it no longer works on.
        provider.reset();
        freshPages = pageCount(fresh.databasePath());
    }

    StoreFixture fixture;
    auto provider = fixture.openProvider();
    // The file is filled through `replaceAll` as well, so the second replace meets a file that
    // such a write left behind.
    if (before) {
        const QList<Note> old = newestFirst(before);
        runTask(provider->replaceAll(old, stickersOf(old)));
    }
    if (replace) {
        runTask(provider->replaceAll(notes, stickersOf(notes)));
    } else {
        runTask(provider->insertNotes(notes));
        runTask(provider->insertStickers(stickersOf(notes)));
    }
    // The number of entries is checked first, because a file could also be small for lack of rows.
    QCOMPARE(runTask(provider->getNotes()).size(), entries);
    provider.reset();
    const int pages = pageCount(fixture.databasePath());
    // Five percent more than the fresh file is allowed. The product is formed before the division,
    // so integer arithmetic loses less than one page: 199 fresh pages allow 208.
    QVERIFY2(pages <= freshPages * 105 / 100,
             qPrintable(QStringLiteral("%1 pages, %2 in a fresh file").arg(pages).arg(freshPages)));
}

void TestNotesStore::earlyOpeningReadsWhatAnOpenWould_data() {
    QTest::addColumn<int>("usualVersion"); // of the file at the usual place; 0: none there
    QTest::addColumn<bool>("hostNamesUsual");
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("more"); // entries added to the named file
    // The usual place is the default file in the app's folder, and the host may name another. An
    // early read of the usual place is of use only when the host names that one.
    QTest::newRow("usual place") << 5 << true << 2 << 0;
    QTest::newRow("usual place, to upgrade") << 3 << true << 2 << 0;
    QTest::newRow("usual place, no file yet") << 0 << true << 0 << 0;
    QTest::newRow("another file named") << 5 << false << 3 << 0;
    QTest::newRow("another file named, none at the usual place") << 0 << false << 3 << 0;
    // Read by several threads, each a run of ids: the same order (ties included) and stickers.
    QTest::newRow("a large diary") << 0 << false << 4503 << 4500;
}

void TestNotesStore::earlyOpeningReadsWhatAnOpenWould() {
    QFETCH(int, usualVersion);
    QFETCH(bool, hostNamesUsual);
    QFETCH(int, entries);
    QFETCH(int, more);
    StoreFixture fixture;
    const QString usual = platform::AppPaths::databases() + QStringLiteral("/database.db");
    // This file lies at the app's default place and could be left from an earlier test, so it is
    // removed first. The guard below removes it again even when a failed comparison leaves the
    // function early.
    QFile::remove(usual);
    const auto cleanup = qScopeGuard([&] { QFile::remove(usual); });
    if (usualVersion) {
        createOldFile(usual, usualVersion);
        // The sticker belongs to entry 2 and is added to the old file, so the early read has to
        // deliver stickers from a file that still needs its upgrade.
        exec(usual, R"(INSERT INTO stickers VALUES (7, 2, 'corgi', '{"dx":0.5,"dy":0.25}', 1.5))");
    }
    const QString named = hostNamesUsual ? usual : fixture.databasePath();
    if (!hostNamesUsual) {
        auto writer = fixture.openProvider();
        runTask(writer->insertNotes({note(1, 100, "a"), note(2, 300, "c"), note(3, 200, "b")}));
        runTask(writer->insertStickers({sticker(10, 3), sticker(11, 1)}));
        QList<Note> many;
        std::vector<StickerData> stickers;
        for (int i = 0; i < more; ++i) {
            // The ids run 10, 13, 16 and so on up to 13507, clear of the three entries above. A
            // split into runs of ids cannot count on every number being there.
            const qint64 id = 10 + 3 * i; // gaps between the ids
            // The day key repeats after 97 entries, so i = 0, 97 and 194 all get 0. With dozens of
            // entries on each key, parts read separately and joined in the wrong order would show
            // up in the ties.
            many << note(id, (i % 97) * 10, QString::number(i));
            if (i % 50 == 0)
                stickers.push_back(sticker(100 + i, id));
        }
        runTask(writer->insertNotes(many));
        runTask(writer->insertStickers(stickers));
    }
    // An empty path stands for a host that names no file, which makes the usual place count.
    fixture.setDatabasePath(hostNamesUsual ? QString() : named);
    // The bytes are taken before anything is opened early, so that any write by the early read
    // would show in the comparison below.
    const QByteArray usualBefore = fileBytes(usual);

    // As the app starts: the usual place read before the host can say which file counts.
    const auto openEarly = [](bool readUsualFirst) {
        if (readUsualFirst)
            SQLiteDatabaseProvider::startReadingUsualPlace();
        // The order matters: the opening is started, then the provider is taken over, then
        // `initializeDatabase` waits for what was started. Taking first would leave the opening
        // nothing of its own to hand over.
        SQLiteDatabaseProvider::startOpeningAppStore();
        auto store = SQLiteDatabaseProvider::takeAppStore();
        runTask(store->initializeDatabase());
        return store;
    };
    const auto early = openEarly(true);
    // When another file is named, the store must end up on that one although the usual place was
    // read first.
    QCOMPARE(early->databasePath(), named);
    const QList<Note> notes = runTask(early->getNotes());

    QCOMPARE(notes.size(), entries);
    // The reference is a provider opened the ordinary way on the same file. The text compared
    // covers the order, the fields and the stickers.
    QCOMPARE(maps(notes), maps(runTask(fixture.openProvider()->getNotes())));
    // Filed by day on the worker as the model's own thread files them.
    const NoteMemoryStorage byDay = runTask(openEarly(false)->getNotesByDay());
    // The expected filing is made here from the plain list, on the test's own thread.
    const NoteMemoryStorage expected = NoteMemoryStorage::ofList(notes);
    QCOMPARE(byDay.notesByDate().days(), expected.notesByDate().days());
    QCOMPARE(byDay.trackedDatesList(), expected.trackedDatesList());
    // The days were found equal above, so looking up each expected day in the other storage finds
    // an entry list there.
    for (const DiaryDate& day : expected.notesByDate().days())
        QCOMPARE(maps(*byDay.notesByDate().find(day)), maps(*expected.notesByDate().find(day)));
    if (!hostNamesUsual) { // the place nobody named is left as it was
        // Existence needs its own check, because `fileBytes` gives the same empty result for a
        // missing file and an empty one.
        QCOMPARE(QFile::exists(usual), usualVersion > 0);
        QCOMPARE(fileBytes(usual), usualBefore);
    }
    // What the start began is handed over once; later a new provider.
    QVERIFY(SQLiteDatabaseProvider::takeAppStore()->databasePath().isEmpty());
    // A read of the usual place handed over before its opening started: the opening takes it.
    SQLiteDatabaseProvider::startReadingUsualPlace();
    auto unopened = SQLiteDatabaseProvider::takeAppStore();
    // The provider was taken without `startOpeningAppStore`, so it opens only now. It must still
    // settle on the named file, even if the read handed to it was of the usual place.
    runTask(unopened->initializeDatabase());
    QCOMPARE(unopened->databasePath(), named);
    QCOMPARE(maps(runTask(unopened->getNotes())), maps(notes));
}

void TestNotesStore::earlyReadGivesWayToChangesAndFailures() {
    StoreFixture fixture;
    const QString path = fixture.databasePath();
    runTask(fixture.openProvider()->insertNotes({note(1, 100, "a")}));

    // A change made before the first read: the read sees it.
    SQLiteDatabaseProvider changed;
    // The early opening may already have read the entries by the time the insert runs. That result
    // lacks the new entry, so the first read must not use it.
    changed.startOpening();
    runTask(changed.initializeDatabase());
    runTask(changed.insertNote(note(-1, 200000, "b"))); // another day
    // The keys 100 and 200000 are more than two days apart, so two days are expected. One would
    // mean that the outdated early read was served.
    QCOMPARE(runTask(changed.getNotesByDay()).notesByDate().size(), 2);

    // The early read serves the first read only; the next one reads the file.
    SQLiteDatabaseProvider reread;
    reread.startOpening();
    runTask(reread.initializeDatabase());
    QCOMPARE(titles(runTask(reread.getNotes())), (QStringList{"b", "a"}));
    // The row is deleted through another connection, so the provider is not told. Only a fresh
    // read of the file can give the right answer below.
    exec(path, "DELETE FROM notes WHERE title = 'a'");
    QCOMPARE(titles(runTask(reread.getNotes())), QStringList{"b"});

    // A row the read cannot take is left out and named, as without the early opening.
    exec(path, "UPDATE notes SET mood = 'happy'");
    SQLiteDatabaseProvider unreadable;
    unreadable.startOpening();
    runTask(unreadable.initializeDatabase());
    QCOMPARE(runTask(unreadable.getNotes()).size(), 0);
    QCOMPARE(unreadable.unreadRows().size(), 1);
    // The mood is made readable again, because the same row is expected in the last read.
    exec(path, "UPDATE notes SET mood = 2");

    // An opening that fails fails initializeDatabase; the next call opens afresh.
    fixture.setDatabasePath(fixture.filePath(QStringLiteral("missing/diary.db")));
    SQLiteDatabaseProvider failing;
    failing.startOpening();
    // The failure happens in the early opening but comes out here, where the caller waits for it,
    // and not in `startOpening`.
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(failing.initializeDatabase()));
    fixture.setDatabasePath(path);
    // The same provider is used again after the path was corrected. It must not hold on to the
    // failed opening or to the path that belonged to it.
    runTask(failing.initializeDatabase());
    QCOMPARE(titles(runTask(failing.getNotes())), QStringList{"b"});
}

// A file at the store's place that is not a whole store the app made is named and never
// written: SQLite alone would take a short file for a new database and write one over it.
void TestNotesStore::damagedFileIsNamedAndLeftAsItIs_data() {
    QTest::addColumn<QString>("fault");
    // Other negative values than -1 divide: -3 keeps a third of the file.
    QTest::addColumn<qint64>("size"); // bytes of a good store kept; -1 for the whole
    QTest::addColumn<bool>("startedEarly");
    // Each fault gets two rows, one opened directly and one with the opening started early, since
    // both ways have to refuse the file alike.
    const auto rows = [](const char* name, const char* fault, qint64 size) {
        QTest::newRow(name) << QString::fromLatin1(fault) << size << false;
        QTest::newRow(qPrintable(QStringLiteral("%1, opened on a worker").arg(QLatin1String(name))))
            << QString::fromLatin1(fault) << size << true;
    };
    rows("garbled", "garbled", -1);
    rows("cut to a third", "cut", -3);
    rows("cut at a page boundary", "cut", 8192);
    rows("cut to the first page", "cut", 4096);
    // This leaves 5096 bytes, one block of 4096 and 1000 bytes of the next.
    rows("cut inside a page", "cut", 4096 + 1000);
    rows("cut to 512 bytes", "cut", 512);
    // A SQLite file begins with a header of 100 bytes, so here the header is whole and nothing
    // follows it.
    rows("cut to 100 bytes", "cut", 100);
    rows("cut to 2 bytes", "cut", 2);
    rows("cut to 1 byte", "cut", 1);
    // An empty file is a valid new database to SQLite, so the store has to refuse it by its own
    // check.
    rows("empty", "cut", 0);
    rows("a database of another program", "foreign", -1);
    rows("a text file", "text", -1);
}

void TestNotesStore::damagedFileIsNamedAndLeftAsItIs() {
    QFETCH(QString, fault);
    QFETCH(qint64, size);
    QFETCH(bool, startedEarly);
    StoreFixture fixture;
    const QString path = fixture.databasePath();
    if (fault == "cut") {
        {
            // The writer lives in its own block, so it lets go of the file before the file is cut.
            auto writer = fixture.openProvider();
            QList<Note> many;
            for (int i = 1; i <= 60; ++i)
                many << note(i, i * 10, QString(400, QChar(u'a' + i % 26)));
            runTask(writer->insertNotes(many));
        }
        QFile file(path);
        // The file must be longer than 24576 bytes, so that every size in the table really
        // shortens it and the cut to a third still keeps more than the cut to 8192.
        QVERIFY(file.size() > 3 * 8192);
        // A file of 30000 bytes with size -3 is cut to 10000, while a size that is not negative is
        // taken as it stands.
        QVERIFY(file.resize(size < 0 ? file.size() / -size : size));
    } else if (fault == "foreign") {
        // This is a whole and readable SQLite file that merely lacks the diary's tables. The
        // connection is a temporary and closes at the end of the statement.
        SQLite::Database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)
            .exec("CREATE TABLE songs (name TEXT); INSERT INTO songs VALUES ('la')");
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray junk(8192, '\0');
        // The pattern starts 0, 138, 25 and is the same in every run, so a failure can be
        // repeated. It does not begin with the text that marks a SQLite file.
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919) % 251);
        file.write(fault == "text" ? QByteArray("dear diary\n") : junk);
    }
    const QByteArray before = fileBytes(path);
    // The folder's files are listed as well, because an opening could leave the store untouched
    // and still put a journal or a copy beside it.
    const QStringList filesBefore = QFileInfo(path).dir().entryList(QDir::Files);

    auto provider = std::make_shared<SQLiteDatabaseProvider>();
    if (startedEarly)
        provider->startOpening();
    QString named;
    // The damage may be found on opening or only when the rows are read, so both calls stand in
    // the block. Any other kind of exception is not caught here and fails the test.
    try {
        runTask(provider->initializeDatabase());
        runTask(provider->getNotes());
    } catch (const DamagedStoreError& e) {
        named = e.path();
        QVERIFY2(QString::fromUtf8(e.what()).contains(path), e.what());
    }
    // The name is still empty when nothing was thrown, so a damaged file that opens without
    // complaint fails here.
    QCOMPARE(named, path);
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(QFileInfo(path).dir().entryList(QDir::Files), filesBefore);
}

// This main function sets up an application object without a GUI, which gives the tasks the event
// loop they need.
QTEST_GUILESS_MAIN(TestNotesStore)
#include "tst_notes_store.moc"
