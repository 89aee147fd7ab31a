// A restore or a save killed half-way leaves a whole diary: the one from before, or the new one.
// The test runs itself again as the child that is killed.
#include "tst_killed_child_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>


using namespace diary;
using namespace notes_test;

namespace {

// The parent passes one of these as the first argument and main() picks the child's job by it.
constexpr const char* childFlag = "--replace-child";
constexpr const char* saveChildFlag = "--save-child";
// The two sizes differ so that the number of entries alone already tells the old diary from the
// new one.
constexpr int oldEntries = 20;
constexpr int newEntries = 200;

// The last argument gives the two stickers per entry that the replace test counts again after the
// kill.
QList<Note> makeDiary(int count, const QString& title, qint64 firstId) {
    return killed_child::makeDiary(count, title, firstId, 2);
}

// Duplicates fall away, so a whole diary gives one title, while a mix of both would give {"old",
// "new"}.
QSet<QString> titlesOf(const QList<Note>& notes) {
    QSet<QString> titles;
    for (const Note& n : notes)
        titles << n.title();
    return titles;
}

// The child: opens the diary at `path` and replaces it, stopping as told.
int runChild(const QString& path, const QString& table, int row) {
    const QByteArray tableName = table.toLatin1();
    // The stop is set before the diary is opened and written. With an empty table name and row 0
    // the replace runs to its end and the child returns 0.
    killed_child::stopAtRow(tableName, row);
    killed_child::OpenedDiary diary(path);
    // Writes 200 entries with 400 sticker rows, so stopping at entry row 60 or sticker row 250
    // falls well inside each table's rows.
    runTask(diary.notes.replaceWith(makeDiary(newEntries, QStringLiteral("new"), 1000)));
    return 0;
}

// The entry the save child writes: entry 1 with a new title and three new stickers.
Note savedEntry(qint64 dateTimeKey) {
    // Child and parent both build the entry here, which lets the parent compare it whole. The date
    // key is passed in so that the save leaves the entry's date alone.
    return note(1, dateTimeKey, QStringLiteral("saved"), {sticker(91, 1), sticker(92, 1), sticker(93, 1)});
}

// The save child: opens the diary at `path` and saves `savedEntry`, stopping at sticker row `row`.
int runSaveChild(const QString& path, int row) {
    static const QByteArray table("stickers");
    // Row 0 means no stop, told to stopAtRow by an empty table name just as in runChild.
    killed_child::stopAtRow(row > 0 ? table : QByteArray(), row);
    killed_child::OpenedDiary diary(path);
    // Entry 1 must already be stored, since the result of find is used directly; the parent
    // inserts ids from 1 before it starts the child.
    runTask(diary.notes.updateNote(savedEntry(diary.notes.storage().find(1)->dateTimeKey())));
    return 0;
}

} // namespace

// Each test seeds a diary, starts this same program as a child on that file, kills it at a chosen
// row or lets it finish, then reopens the file and checks what it holds.
class TestNotesCrash : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedReplaceLeavesAWholeDiary_data();
    void killedReplaceLeavesAWholeDiary();
    void killedSaveLeavesTheEntryWhole_data();
    void killedSaveLeavesTheEntryWhole();
};

void TestNotesCrash::killedReplaceLeavesAWholeDiary_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("killed among the entries") << "notes" << 60 << "old";
    // By now the new entries have been written and 250 of 400 sticker rows reached, yet the old
    // diary must come back: both tables belong to one transaction.
    QTest::newRow("killed among the stickers") << "stickers" << 250 << "old";
    QTest::newRow("not killed") << "" << 0 << "new";
}

void TestNotesCrash::killedReplaceLeavesAWholeDiary() {
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(QString, expected);

    StoreFixture fixture;
    {
        // The inner block ends this provider's life before the child opens the same file.
        auto provider = fixture.openProvider();
        runTask(provider->insertNotes(makeDiary(oldEntries, QStringLiteral("old"), 1)));
        std::vector<StickerData> stickers;
        for (const Note& n : makeDiary(oldEntries, QStringLiteral("old"), 1))
            stickers.insert(stickers.end(), n.stickers()->begin(), n.stickers()->end());
        runTask(provider->insertStickers(stickers));
    } // closes the file

    QProcess child;
    // The child's error output appears in the test's own, while its standard output stays with
    // this QProcess.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(childFlag), fixture.databasePath(), table, QString::number(row)});
    QVERIFY(child.waitForStarted());
    // Without a stop the child has to end by itself with code 0; otherwise it is killed once it
    // has stopped at its row.
    if (table.isEmpty()) {
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
    } else {
        QVERIFY(killed_child::killWhenStopped(child));
    }

    // Opening the file again plays the next start of the app: what the killed child left
    // half-written must not show.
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

// Done on an entry with stickers: its row and its sticker rows are written together.
void TestNotesCrash::killedSaveLeavesTheEntryWhole_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("killed at the first sticker") << 1 << "old";
    // The saved entry has three stickers, so row 3 is the last one: even that late the old entry
    // must survive.
    QTest::newRow("killed at the last sticker") << 3 << "old";
    QTest::newRow("not killed") << 0 << "saved";
}

void TestNotesCrash::killedSaveLeavesTheEntryWhole() {
    QFETCH(int, row);
    QFETCH(QString, expected);

    StoreFixture fixture;
    const QList<Note> diary = makeDiary(oldEntries, QStringLiteral("old"), 1);
    {
        auto provider = fixture.openProvider();
        runTask(provider->insertNotes(diary));
        std::vector<StickerData> stickers;
        for (const Note& n : diary)
            stickers.insert(stickers.end(), n.stickers()->begin(), n.stickers()->end());
        runTask(provider->insertStickers(stickers));
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(saveChildFlag), fixture.databasePath(), QString::number(row)});
    QVERIFY(child.waitForStarted());
    if (row == 0) {
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitCode(), 0);
    } else {
        QVERIFY(killed_child::killWhenStopped(child));
    }

    auto provider = fixture.openProvider();
    const QList<Note> notes = runTask(provider->getNotes());
    QCOMPARE(notes.size(), oldEntries);
    // Looked up by id, so the check does not depend on the order in which getNotes returns
    // entries.
    const auto entry = std::find_if(notes.begin(), notes.end(), [](const Note& n) { return n.id() == 1; });
    QVERIFY(entry != notes.end());
    // One branch is an element and the other a temporary, so the expression makes a new Note;
    // binding it to a const reference keeps it alive to the end of the slot.
    const Note& wanted = expected == QStringLiteral("old") ? diary.first() : savedEntry(diary.first().dateTimeKey());
    QCOMPARE(entry->title(), wanted.title());
    // The backup map includes the stickers, so this covers the entry row and its sticker rows
    // together.
    QCOMPARE(entry->toMap().dump(), wanted.toMap().dump());
}

// The child roles are tried before Qt Test sees the arguments, which it would not know. The counts
// include the program name: flag, path, table and row make 5. An empty table name still counts as
// an argument, so the "not killed" run gets here too.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String(childFlag))
        return runChild(args.at(2), args.at(3), args.at(4).toInt());
    if (args.size() == 4 && args.at(1) == QLatin1String(saveChildFlag))
        return runSaveChild(args.at(2), args.at(3).toInt());
    TestNotesCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notes_crash.moc"
