// Seeded mutations of the entry store and of the settings file, each followed by what a user
// does next (start, edit and Done, back up, merge a backup, restore it, start again). Whatever the
// file held, every entry is kept, repaired from the backup or named; a file that is no store is
// named and left as it was. Nothing is dropped in silence, and no step fails whole.
// STORE_MUTATION_CASES sets how many value cases run.
#include "repository/notes_model.h"
#include "repository/sqlite_database_provider.h"
#include "service/analytics_service.h"
#include "service/preference_keys.h"
#include "service/preferences_service.h"
#include "tst_notes_support.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <storage/key_value_store.h>

#include <map>

using namespace diary;
using namespace notes_test;

namespace {

// Fixed, so a failing case comes back on the next run: the rows to change and the cuts inside
// pages are drawn from it.
constexpr quint32 seed = 20261218;
// Ids run from 1 to 24. The row draws and the sticker ids are worked out from this count, so it
// should stay a multiple of three.
constexpr int entryCount = 24;

// The diary every case starts from: a few days, stickers on some entries.
QList<Note> fixtureDiary() {
    QList<Note> notes;
    for (int id = 1; id <= entryCount; ++id) {
        std::vector<StickerData> stickers;
        // Every third entry gets one sticker, numbered 100 above it: entry 3 has sticker 103 and
        // entry 24 has 124. Entry ids and sticker ids therefore do not overlap, which lets one map
        // of renamed ids serve both.
        if (id % 3 == 0)
            stickers.push_back(sticker(100 + id, id));
        // The two remainders repeat together only after 35 ids, so the 24 entries get 24 different
        // times: id 1 gives day 2 at hour 10, id 8 gives day 2 at hour 12.
        const qint64 day = key(2024, 3, 1 + id % 7, 9 + id % 5);
        // Long enough that the file spans several pages.
        notes << note(id, day, QStringLiteral("entry %1 ").arg(id) + QString(300, QChar(u'a' + id % 26)),
                      std::move(stickers), day + id);
    }
    return notes;
}

// Turns a diary into comparable text: creation key, title and sticker ids of each entry. Content,
// mood and the other fields are left out, so two diaries that differ in those alone count as equal
// here.
QStringList describe(const QList<Note>& notes) {
    QStringList out;
    for (const Note& n : notes) {
        QString line = QString::number(n.creationDateTimeKey()) + u' ' + n.title();
        for (const auto& s : *n.stickers())
            line += QStringLiteral(" s%1").arg(s.stickerId);
        out << line;
    }
    // Sorted, so that the order in which the model lists its entries does not matter.
    std::sort(out.begin(), out.end());
    return out;
}

// One column a case can change. The names go into the SQL text as they stand, so they have to
// match the schema.
struct Column {
    const char* table;
    const char* name;
    bool key; // INTEGER PRIMARY KEY: integers only
};
constexpr Column columns[] = {
    {"notes", "id", true},
    {"notes", "datetimekey", false},
    {"notes", "mood", false},
    {"notes", "title", false},
    {"notes", "content", false},
    {"notes", "images", false},
    {"notes", "creationdatetimekey", false},
    {"notes", "lastupdateddatetimekey", false},
    {"notes", "style", false},
    {"notes", "background", false},
    {"notes", "listType", false},
    {"notes", "shouldShowPin", false},
    {"notes", "shouldUpdateStickerPosition", false},
    {"stickers", "stickerId", true},
    {"stickers", "stickerNoteId", false},
    {"stickers", "stickerType", false},
    {"stickers", "stickerPosition", false},
    {"stickers", "stickerRotation", false},
};

// The values a column is set to: SQL literals.
const QList<QPair<QString, QString>>& values() {
    // The second part of each pair is pasted into an UPDATE unquoted, so text carries its own
    // quotes. "huge" and "lowest" are the two ends of a signed 64-bit integer, and "real" is far
    // beyond both. "huge text" makes SQLite build 600000 digits between brackets, as hex() writes
    // two for each byte. The cast stores the byte ff as text, which UTF-8 does not allow.
    static const QList<QPair<QString, QString>> all{
        {"text", "'yesterday'"},
        {"JSON of another shape", "'{\"dx\":[1]}'"},
        {"blob", "x'00ff10'"},
        {"null", "NULL"},
        {"huge", "9223372036854775807"},
        {"lowest", "-9223372036854775808"},
        {"negative", "-1"},
        {"real", "1.5e300"},
        {"huge text", "'[' || hex(zeroblob(300000)) || ']'"},
        {"bad UTF-8", "CAST(x'61ff62' AS TEXT)"},
    };
    return all;
}

// How a case that behaved ended: no row was unread at the start; rows were still unread after the
// merge, but listed; the merge cleared the unread rows; or the file was turned down as no store.
enum class Outcome { kept, named, repaired, refused };
const char* nameOf(Outcome o) {
    // Indexed by the enum's value, so the order has to follow Outcome.
    static const char* names[] = {"kept", "named", "repaired", "refused"};
    return names[int(o)];
}

} // namespace

class TestStoreMutations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void mutatedStoresKeepOrNameEveryEntry();
    void mutatedSettingsFilesKeepEveryEntry();

private:
    // Empty when the case behaved; `outcome` says how.
    QString runStoreCase(const std::function<void(const QString&)>& mutate, Outcome& outcome,
                         std::map<qint64, qint64> renamed = {});
    // Takes one prepared store through the whole sequence. An empty result means it behaved;
    // otherwise the text names the step that went wrong. `renamed` maps a fixture id to the id the
    // case gave that row.
    QString runSteps(StoreFixture& fixture, const std::shared_ptr<PreferencesService>& prefs,
                     Outcome& outcome, const std::map<qint64, qint64>& renamed);
    std::unique_ptr<NotesModel> start(StoreFixture& fixture, const std::shared_ptr<PreferencesService>& prefs,
                                      bool staged);

    QByteArray m_store;                  // the fixture diary's file
    // Kept apart from the generator that picks rows, so drawing a start does not shift those
    // picks. It runs on through both tests, so the settings test run alone draws other starts than
    // it does after the store test.
    QRandomGenerator m_random{seed + 1}; // which start each case begins with
};

// Builds the diary once through the real provider, loosens its schema and keeps the file's bytes.
// The cases then write these bytes out again, so that each begins from the same store.
void TestStoreMutations::initTestCase() {
    StoreFixture fixture;
    auto provider = fixture.openProvider();
    const QList<Note> diary = fixtureDiary();
    runTask(provider->insertNotes(diary));
    std::vector<StickerData> stickers;
    // Stickers have their own table and their own insert call, so they are gathered from the
    // entries first.
    for (const Note& n : diary)
        stickers.insert(stickers.end(), n.stickers()->begin(), n.stickers()->end());
    runTask(provider->insertStickers(stickers));
    // The provider lets go of the file before a second connection edits its schema and the bytes
    // are read.
    provider.reset();
    // Without NOT NULL, so that a case can put a null where a value should be, as a file written
    // by something else could.
    {
        SQLite::Database db(fixture.databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA writable_schema = ON");
        db.exec("UPDATE sqlite_master SET sql = replace(sql, 'NOT NULL', '') WHERE type = 'table'");
        db.exec("PRAGMA writable_schema = OFF");
    }
    QFile file(fixture.databasePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    m_store = file.readAll();
    // Four pages of 4096 bytes at least, so the cutting loop has several boundaries: 16384 bytes
    // would give cuts at 4096, 8192 and 12288.
    QVERIFY(m_store.size() >= 4 * 4096);
}

// Opens the store as the app would and returns a model that has read everything. A staged start
// reads the first few entries and then the rest; the other start loads without the early opening.
// Errors from a damaged store pass through to runSteps.
std::unique_ptr<NotesModel> TestStoreMutations::start(StoreFixture& fixture,
                                                      const std::shared_ptr<PreferencesService>& prefs,
                                                      bool staged) {
    Q_UNUSED(fixture);
    auto provider = std::make_shared<SQLiteDatabaseProvider>();
    if (staged) {
        // Far below the 24 entries, so a staged start really leaves a remainder to read. It is a
        // static setting, hence set before the opening begins and put back to 40 after the load.
        SQLiteDatabaseProvider::firstScreenEntries = 3;
        provider->startOpening();
    }
    auto model = std::make_unique<NotesModel>(prefs);
    runTask(model->initialize(provider));
    runTask(model->loadDataFromDatabase());
    SQLiteDatabaseProvider::firstScreenEntries = 40;
    // The second stage is started before it is waited for; a model that is complete already skips
    // both.
    if (!model->isComplete()) {
        model->startReadingRest();
        runTask(model->whenComplete());
    }
    return model;
}

// What the model and its unread rows make of the fixture diary: empty when every entry and
// sticker is read or named.
QString accountFor(const NotesModel& model, const std::map<qint64, qint64>& renamed) {
    // An entry is looked up by id and by creation key, because a case may have changed either one:
    // with the creation key overwritten the id still finds it, and the other way round.
    QSet<qint64> readIds;
    QSet<qint64> readCreation;
    QSet<qint64> readStickers;
    for (const Note& n : model.notesExpanded()) {
        readIds.insert(n.id());
        readCreation.insert(n.creationDateTimeKey());
        for (const auto& s : *n.stickers())
            readStickers.insert(s.stickerId);
    }
    QSet<qint64> namedEntries;
    QSet<qint64> namedStickers;
    for (const UnreadRow& row : model.unreadRows())
        (row.sticker ? namedStickers : namedEntries).insert(row.id);
    // Gives the id a row has after the change. If entry 5 was set to -1, the fixture's 5 is looked
    // up as -1; ids not in the map stay as they are.
    const auto now = [&](qint64 id) {
        const auto it = renamed.find(id);
        return it == renamed.end() ? id : it->second;
    };
    QStringList lost;
    for (const Note& n : fixtureDiary()) {
        const qint64 id = now(n.id());
        const bool entryNamed = namedEntries.contains(id);
        // Lost means found in none of the three places. Damaged fields of an entry that was read
        // are no loss here, since only its presence is checked.
        if (!readIds.contains(id) && !readCreation.contains(n.creationDateTimeKey()) && !entryNamed)
            lost << QStringLiteral("entry %1").arg(n.id());
        for (const auto& s : *n.stickers()) {
            const qint64 sid = now(s.stickerId);
            // A sticker goes with its entry when that could not be read.
            if (!readStickers.contains(sid) && !namedStickers.contains(sid) && !entryNamed)
                lost << QStringLiteral("sticker %1").arg(s.stickerId);
        }
    }
    return lost.isEmpty() ? QString() : QStringLiteral("dropped without a word: ") + lost.join(u',');
}

QString TestStoreMutations::runSteps(StoreFixture& fixture, const std::shared_ptr<PreferencesService>& prefs,
                                     Outcome& outcome, const std::map<qint64, qint64>& renamed) {
    const QString path = fixture.databasePath();
    // Taken before anything opens the file, as the refusal check below compares against these
    // bytes.
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    std::unique_ptr<NotesModel> model;
    // Drawn once per case; the restart at the end takes the other kind of start, so a case that
    // gets that far goes through both.
    const bool staged = m_random.bounded(2) == 1;
    try {
        model = start(fixture, prefs, staged);
    } catch (const DamagedStoreError& e) {
        // Refusal is a good end only if the file still holds the same bytes and the error carries
        // its path. Any other exception at the start is a failure, even when the store was
        // damaged.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.readAll() != before)
            return QStringLiteral("a file that is no store was changed");
        if (e.path() != path)
            return QStringLiteral("the damaged store was not named");
        outcome = Outcome::refused;
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("start failed: ") + QString::fromUtf8(e.what());
    }
    // Start: every entry read or named.
    if (QString lost = accountFor(*model, renamed); !lost.isEmpty())
        return QStringLiteral("start: ") + lost;
    // Remembered now, because the merge can clear the unread rows, and the outcome depends on
    // whether there were any before it.
    const bool anyUnread = !model->unreadRows().isEmpty();
    try {
        // Edit and Done.
        QList<Note> shown = model->notesExpanded();
        if (!shown.isEmpty()) {
            const Note& n = shown.first();
            // Only the title changes. The id and creation key are carried over, since accountFor
            // below still has to find this entry by one of them.
            const Note edited(NoteFields{.id = n.id(),
                                         .dateTimeKey = n.dateTimeKey(),
                                         .creationDateTimeKey = n.creationDateTimeKey(),
                                         .mood = n.mood(),
                                         .title = QStringLiteral("edited"),
                                         .content = n.content(),
                                         .lastUpdatedDateTimeKey = n.lastUpdatedDateTimeKey(),
                                         .stickers = n.stickers()});
            runTask(model->updateNote(edited));
        }
        // Back up: what the engine is given encodes, and what it cannot be given is named.
        for (const Note& n : model->notesExpanded())
            (void)n.toMap().dump();
        // Checked again after the edit, so saving one entry must not make another one, or an
        // unread row, disappear from the account.
        if (QString lost = accountFor(*model, renamed); !lost.isEmpty())
            return QStringLiteral("backup: ") + lost;
        // Merge the diary's earlier backup: every entry is there, read; a faulty row is repaired.
        runTask(model->mergeWith(fixtureDiary()));
        // Stricter than accountFor: a row listed as unread is not enough here. After the merge
        // each fixture entry must be read, matched by creation key.
        QSet<qint64> created;
        for (const Note& n : model->notesExpanded())
            created.insert(n.creationDateTimeKey());
        for (const Note& n : fixtureDiary())
            if (!created.contains(n.creationDateTimeKey()))
                return QStringLiteral("merge: entry %1 missing").arg(n.id());
        // Nothing unread at the start is kept, whatever the merge did. Otherwise an empty list now
        // means repaired, and rows still in it mean named.
        outcome = !anyUnread                      ? Outcome::kept
                  : model->unreadRows().isEmpty() ? Outcome::repaired
                                                  : Outcome::named;
        // Restore (replace) and start again: exactly the backup.
        runTask(model->replaceWith(fixtureDiary()));
        if (!model->unreadRows().isEmpty())
            return QStringLiteral("restore: rows still unread");
        // The old model goes first, so the comparison below rests on what a new start reads from
        // the file and not on what was in memory.
        model.reset();
        model = start(fixture, prefs, !staged);
    } catch (const std::exception& e) {
        return QStringLiteral("a step failed: ") + QString::fromUtf8(e.what());
    }
    // The "edited" title has to be gone as well, since the replacement puts the fixture's entries
    // in place of all that was there.
    if (describe(model->notesExpanded()) != describe(fixtureDiary()))
        return QStringLiteral("restart: not the restored diary");
    if (!model->unreadRows().isEmpty())
        return QStringLiteral("restart: rows unread");
    return {};
}

// Gives each case its own fixture, writes the stored bytes there, applies the change and runs the
// steps, so no case sees the damage of another.
QString TestStoreMutations::runStoreCase(const std::function<void(const QString&)>& mutate, Outcome& outcome,
                                         std::map<qint64, qint64> renamed) {
    StoreFixture fixture;
    fixture.host().serve(QString::fromLatin1(AnalyticsService::channelName));
    {
        // The inner block closes the file, which flushes it, before `mutate` opens it by path.
        QFile file(fixture.databasePath());
        if (!file.open(QIODevice::WriteOnly) || file.write(m_store) != m_store.size())
            return QStringLiteral("fixture not written");
    }
    mutate(fixture.databasePath());
    auto prefs = std::make_shared<PreferencesServiceImpl>(
        std::make_shared<platform::KeyValueStore>(fixture.filePath(QStringLiteral("prefs.json"))));
    return runSteps(fixture, prefs, outcome, renamed);
}

void TestStoreMutations::mutatedStoresKeepOrNameEveryEntry() {
    // By default 18 columns times 10 values, 180 turns, which pairs each column with each value
    // once. A larger number starts the pairs again on newly drawn rows.
    const int cases = qEnvironmentVariableIsSet("STORE_MUTATION_CASES")
                          ? qEnvironmentVariableIntValue("STORE_MUTATION_CASES")
                          : int(std::size(columns)) * int(values().size());
    QRandomGenerator random(seed);
    QStringList failures;
    std::map<QString, int> counts;
    // A failure is collected instead of ending the test, so one run reports all of them; only
    // cases that behaved are counted by outcome.
    const auto record = [&](const QString& label, const QString& failure, Outcome outcome) {
        if (!failure.isEmpty())
            failures << label + QStringLiteral(": ") + failure;
        else
            ++counts[QString::fromLatin1(nameOf(outcome))];
    };
    // Each column of each table set to each kind of value, on a row drawn from the seed.
    for (int n = 0; n < cases; ++n) {
        // The column moves fastest and the value changes after each full round: n = 40 gives
        // column 4 (notes.content) and value 2 (blob).
        const Column& column = columns[std::size_t(n) % std::size(columns)];
        const auto& [kind, literal] = values()[(n / qsizetype(std::size(columns))) % values().size()];
        const bool sticker = QLatin1String(column.table) == QLatin1String("stickers");
        // bounded() leaves out its upper end, so entries are drawn from 1 to 24 and stickers from
        // 103, 106 and so on to 124, which are the ids in the fixture.
        const qint64 row = sticker ? 100 + 3 * (1 + qint64(random.bounded(entryCount / 3)))
                                   : 1 + qint64(random.bounded(entryCount));
        const char* idColumn = sticker ? "stickerId" : "id";
        // A primary key holds integers only: SQLite refuses anything else.
        if (column.key && (literal.startsWith(u'\'') || literal.startsWith(QLatin1String("x'")) ||
                           literal == QLatin1String("NULL") || literal.contains(u'.') ||
                           literal.startsWith(QLatin1String("CAST"))))
            continue;
        std::map<qint64, qint64> renamed;
        // Changing a key moves the row to another id, so accountFor has to be told where to look.
        if (column.key)
            renamed[row] = literal.toLongLong();
        const QString label = QStringLiteral("%1.%2 of row %3 set to %4")
                                  .arg(QLatin1String(column.table), QLatin1String(column.name))
                                  .arg(row)
                                  .arg(kind);
        Outcome outcome = Outcome::kept;
        const QString failure = runStoreCase(
            [&](const QString& path) {
                SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
                // The first arg() fills four places in one pass and leaves %5, which the second
                // fills with the row id.
                db.exec(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                            .arg(QLatin1String(column.table), QLatin1String(column.name), literal,
                                 QLatin1String(idColumn))
                            .arg(row)
                            .toStdString());
            },
            outcome, renamed);
        record(label, failure, outcome);
    }
    // The file cut at each page boundary, inside a page and to a few bytes.
    QList<qint64> sizes{0, 1, 2, 15, 16, 99, 100, 511, 512, 4095, 4097};
    // Adds each boundary below the full size and one cut 1 to 4000 bytes after it, which stays
    // inside that page. The uncut file is not among the sizes.
    for (qint64 at = 4096; at < m_store.size(); at += 4096)
        sizes << at << at + 1 + qint64(random.bounded(4000));
    for (const qint64 size : std::as_const(sizes)) {
        Outcome outcome = Outcome::kept;
        const QString failure = runStoreCase(
            [size](const QString& path) {
                QFile file(path);
                file.resize(size);
            },
            outcome);
        record(QStringLiteral("cut to %1 bytes").arg(size), failure, outcome);
        // A cut file must be refused, even if all steps went well. This matters most for 0 bytes,
        // which SQLite itself opens as an empty database.
        if (failure.isEmpty() && outcome != Outcome::refused)
            failures << QStringLiteral("cut to %1 bytes: opened as a diary").arg(size);
    }
    QStringList summary;
    for (const auto& [name, count] : counts)
        summary << QStringLiteral("%1 %2").arg(count).arg(name);
    qInfo("store cases: %s; %lld failed", qPrintable(summary.join(QStringLiteral(", "))),
          qint64(failures.size()));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    // Shows that the cases reached all four outcomes; if the changes had no effect, the checks
    // above would pass without testing anything. A low STORE_MUTATION_CASES may therefore fail
    // here.
    QVERIFY(counts["kept"] > 0 && counts["named"] > 0 && counts["repaired"] > 0 && counts["refused"] > 0);
}

// Pairs the undamaged store with settings files that are malformed, oversized or of the wrong
// shape. Whatever becomes of the settings, the diary has to be read whole and get through the same
// steps.
void TestStoreMutations::mutatedSettingsFilesKeepEveryEntry() {
    const QString deletions = prefs::lastDeletedNoteCreationDates.key();
    // Nested 20000 levels deep, to catch a parser that recurses without a limit and runs out of
    // stack.
    const QByteArray deep = QByteArray(20000, '[') + QByteArray(20000, ']');
    QByteArray deepObjects;
    for (int i = 0; i < 20000; ++i)
        deepObjects += "{\"a\":";
    deepObjects += "1" + QByteArray(20000, '}');
    QByteArray manyKeys = "{";
    // The comma goes before each key but the first, giving {"k0":0,"k1":1 and so on.
    for (int i = 0; i < 100000; ++i)
        manyKeys += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
    manyKeys += "}";
    const QList<QPair<QString, QByteArray>> files{
        {"a list", "[1,2]"},
        {"a text", "\"settings\""},
        {"a number", "7"},
        {"null", "null"},
        {"cut short", "{\"" + deletions.toUtf8() + "\": \"[1,"},
        {"deep lists", deep},
        {"deep objects", deepObjects},
        {"deep inside a value", "{\"theme\":" + deep + "}"},
        {"huge text", "{\"theme\":\"" + QByteArray(8 << 20, 'x') + "\"}"},
        {"many keys", manyKeys},
        {"deletions as a number", "{\"" + deletions.toUtf8() + "\": 7}"},
        {"deletions as a list", "{\"" + deletions.toUtf8() + "\": [[\"x\"]]}"},
        {"deletions of odd values",
         "{\"" + deletions.toUtf8() + "\": \"[\\\"x\\\", -99999999999999999999, null]\"}"},
        {"deletions deep", "{\"" + deletions.toUtf8() + "\": \"" + deep + "\"}"},
    };
    QStringList failures;
    int read = 0;
    int putAside = 0;
    for (const auto& [label, bytes] : files) {
        StoreFixture fixture;
        fixture.host().serve(QString::fromLatin1(AnalyticsService::channelName));
        {
            QFile file(fixture.databasePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(m_store);
        }
        const QString prefsPath = fixture.filePath(QStringLiteral("prefs.json"));
        {
            QFile file(prefsPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        auto prefs =
            std::make_shared<PreferencesServiceImpl>(std::make_shared<platform::KeyValueStore>(prefsPath));
        // The file is read, or kept whole beside its place.
        const QStringList aside = QDir(fixture.filePath(QString()))
                                      .entryList({QStringLiteral("prefs.json.corrupt-*")}, QDir::Files);
        // The store is constructed just above, so a file it could not use has been moved by now.
        // Either way is accepted, but a moved file must hold the same bytes as were written.
        if (!aside.isEmpty()) {
            QFile kept(fixture.filePath(aside.first()));
            if (!kept.open(QIODevice::ReadOnly) || kept.readAll() != bytes)
                failures << label + QStringLiteral(": the file put aside is not what it held");
            ++putAside;
        } else {
            ++read;
        }
        // No row was changed, so no ids are renamed and kept is the one acceptable outcome: an
        // unread entry here could come only from the settings.
        Outcome outcome = Outcome::kept;
        if (const QString failure = runSteps(fixture, prefs, outcome, {}); !failure.isEmpty())
            failures << label + QStringLiteral(": ") + failure;
        else if (outcome != Outcome::kept)
            failures << label + QStringLiteral(": the diary was not read whole");
    }
    qInfo("settings cases: %d read, %d put aside whole; %lld failed", read, putAside,
          qint64(failures.size()));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestStoreMutations)
#include "tst_store_mutations.moc"
