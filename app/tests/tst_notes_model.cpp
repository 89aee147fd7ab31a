// The entry model: the day index, the feed support, deletions, search, replace and merge.
#include "repository/notes_model.h"
#include "service/analytics_service.h"
#include "service/preference_keys.h"
#include "service/preferences_service.h"
#include "tst_notes_support.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <async/error_sink.h>
#include <async/spawn.h>
#include <storage/key_value_store.h>

#include <algorithm>
#include <random>

using namespace diary;
using namespace notes_test;

namespace {

QList<qint64> idsOf(const QList<Note>& notes) {
    QList<qint64> ids;
    for (const Note& n : notes)
        ids << n.id();
    return ids;
}

QStringList daysOf(const QList<DiaryDate>& days) {
    QStringList out;
    for (const DiaryDate& d : days)
        out << d.toString();
    return out;
}

// The whole diary as text, to compare store and index before and after.
QStringList describe(const QList<Note>& notes) {
    QStringList out;
    for (const Note& n : notes) {
        QString line = QString::number(n.id()) + u' ' + n.title() + u' ' + QString::number(n.dateTimeKey());
        for (const auto& s : *n.stickers())
            line += QStringLiteral(" s%1/%2").arg(s.stickerId).arg(s.stickerNoteId);
        out << line;
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

class TestNotesModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void dayListsAndDaysStayOrdered();
    void addedEntryKeepsItsStickersThroughAnUpdate();
    void updateMovesTheEntryToItsNewDay();
    void updateOfAnUnknownEntryIsReported_data();
    void updateOfAnUnknownEntryIsReported();
    void updateWhoseStickerWriteFailsKeepsTheEntry();
    void deletionKeepsTheEmptiedDayUntilTheFeedIsDone();
    void deletionKeysSurviveARestart();
    void deletionWhoseSettingsWriteFailsChangesNothing();
    void storedDeletionKeysParse_data();
    void storedDeletionKeysParse();
    void searchIgnoresCaseAndPhotoNames();
    void searchAgreesWithAPlainLowerCaseComparison();
    void searchFromTheStartFindsWhatTheDiaryHolds_data();
    void searchFromTheStartFindsWhatTheDiaryHolds();
    void searchTextsReadInBulkBelongToTheirEntries_data();
    void searchTextsReadInBulkBelongToTheirEntries();
    void imageColumnBecomesBaseNames();
    void stagedStartShowsTheLatestDaysThenEveryEntry();
    void stagedStartLosesNothingToWhatRunsBeforeTheRest_data();
    void stagedStartLosesNothingToWhatRunsBeforeTheRest();
    void restReadSideBySideKeepsTheOrderOfOneRead_data();
    void restReadSideBySideKeepsTheOrderOfOneRead();
    void failedReadOfTheRestIsNeverTakenForTheWholeDiary_data();
    void failedReadOfTheRestIsNeverTakenForTheWholeDiary();

    void replaceNotifiesEmptyThenRestored();
    void entryWrittenDuringARestoreIsKept();
    void replaceWhoseStickerInsertFailsKeepsThePreviousDiary();
    void mergeGivesNewEntriesFreeIds();
    void mergeKeepsDeletedAndNewerLocalEntries();
    void mergeWhoseInsertFailsChangesNothing();
    void mergeGivesStickersIdsNoOtherStickerHolds_data();
    void mergeGivesStickersIdsNoOtherStickerHolds();
    void mergeOfAnEmptyBackupNotifiesOnce();
    void everyRowIsReadOrNamedWhateverItsKeys();
    void mergeRepairsAnUnreadEntryFromTheBackup_data();
    void mergeRepairsAnUnreadEntryFromTheBackup();

private:
    // A model over the fixture's store and preferences file, as after a start.
    std::unique_ptr<NotesModel> startModel();
    // The same as the app starts: the store opened and read early, a first screen of
    // `firstScreen` entries first; the rest waits `restDelayMs` on its worker (or less when
    // `m_restGate` is released).
    std::unique_ptr<NotesModel> startModelStaged(int firstScreen, int restDelayMs);
    // Twenty entries, two a day over ten days, stickers on every third.
    QList<Note> storeTwentyDays();
    QSemaphore m_restGate;
    QStringList storedDiary();

    std::unique_ptr<StoreFixture> m_fixture;
    std::shared_ptr<PreferencesServiceImpl> m_prefs;
};

void TestNotesModel::init() {
    m_fixture = std::make_unique<StoreFixture>();
    m_fixture->host().serve(QString::fromLatin1(AnalyticsService::channelName));
    m_prefs = std::make_shared<PreferencesServiceImpl>(
        std::make_shared<platform::KeyValueStore>(m_fixture->filePath(QStringLiteral("prefs.json"))));
}

void TestNotesModel::cleanup() {
    SQLiteDatabaseProvider::firstScreenEntries = 40;
    SQLiteDatabaseProvider::idsPerRestPart = 2000;
    SQLiteDatabaseProvider::beforeReadingRest = nullptr;
    m_prefs.reset();
    m_fixture.reset();
}

std::unique_ptr<NotesModel> TestNotesModel::startModel() {
    auto model = std::make_unique<NotesModel>(m_prefs);
    runTask(model->initialize(std::make_shared<SQLiteDatabaseProvider>()));
    runTask(model->loadDataFromDatabase());
    return model;
}

std::unique_ptr<NotesModel> TestNotesModel::startModelStaged(int firstScreen, int restDelayMs) {
    SQLiteDatabaseProvider::firstScreenEntries = firstScreen;
    m_restGate.tryAcquire(m_restGate.available());
    SQLiteDatabaseProvider::beforeReadingRest = [this, restDelayMs] { m_restGate.tryAcquire(1, restDelayMs); };
    auto provider = std::make_shared<SQLiteDatabaseProvider>();
    provider->startOpening();
    auto model = std::make_unique<NotesModel>(m_prefs);
    runTask(model->initialize(provider));
    runTask(model->loadDataFromDatabase());
    return model;
}

QList<Note> TestNotesModel::storeTwentyDays() {
    QList<Note> notes;
    std::vector<StickerData> stickers;
    for (int id = 1; id <= 20; ++id) {
        // Ids not in day order: the store's order is not the diary's.
        const int day = 1 + (id * 7) % 10;
        notes << note(id, key(2024, 3, day, id % 2 ? 9 : 18), QStringLiteral("entry %1").arg(id));
        if (id % 3 == 0)
            stickers.push_back(sticker(100 + id, id));
    }
    auto writer = m_fixture->openProvider();
    runTask(writer->insertNotes(notes));
    runTask(writer->insertStickers(stickers));
    return runTask(writer->getNotes());
}

void TestNotesModel::stagedStartShowsTheLatestDaysThenEveryEntry() {
    const QList<Note> stored = storeTwentyDays();
    const auto whole = startModel();
    auto model = startModelStaged(3, 5000);
    QSignalSpy changed(model.get(), &NotesModel::changed);
    QSignalSpy completed(model.get(), &NotesModel::completed);

    // The first screen: the latest days, each with all its entries.
    QVERIFY(!model->isComplete());
    QCOMPARE(daysOf(model->loadedStorage().trackedDatesList()), (QStringList{"2024-03-10", "2024-03-09"}));
    QCOMPARE(idsOf(model->getNotes(0)), idsOf(whole->getNotes(0)));
    QCOMPARE(idsOf(model->getNotes(1)), idsOf(whole->getNotes(1)));
    bool waited = false;
    platform::spawn([](NotesModel* model, bool* waited) -> QCoro::Task<void> {
        co_await model->whenComplete();
        *waited = true;
    }(model.get(), &waited));
    QCoreApplication::processEvents();
    QVERIFY(!waited);

    // The rest, read on a worker once asked for: the index a whole read makes, told once.
    model->startReadingRest();
    m_restGate.release();
    QTRY_VERIFY(model->isComplete());
    QTRY_COMPARE(completed.count(), 1);
    QVERIFY(waited);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(daysOf(model->loadedStorage().notesByDate().days()), daysOf(whole->storage().notesByDate().days()));
    QCOMPARE(daysOf(model->storage().trackedDatesList()), daysOf(whole->storage().trackedDatesList()));
    for (qsizetype i = 0; i < whole->storage().trackedDatesList().size(); ++i)
        QCOMPARE(describe(model->getNotes(i)), describe(whole->getNotes(i)));
    QCOMPARE(describe(model->notesExpanded()), describe(stored));
}

void TestNotesModel::stagedStartLosesNothingToWhatRunsBeforeTheRest_data() {
    QTest::addColumn<QString>("use");
    QTest::addColumn<bool>("restStarted"); // on its worker, else waited for on the model's thread
    for (const bool started : {false, true}) {
        const char* how = started ? ", the rest reading" : ", the rest not begun";
        QTest::addRow("edit of a first-screen entry%s", how) << QStringLiteral("edit latest") << started;
        QTest::addRow("edit of an earlier entry%s", how) << QStringLiteral("edit earlier") << started;
        QTest::addRow("deletion of an earlier entry%s", how) << QStringLiteral("delete") << started;
        QTest::addRow("new entry%s", how) << QStringLiteral("add") << started;
        QTest::addRow("search%s", how) << QStringLiteral("search") << started;
        QTest::addRow("backup%s", how) << QStringLiteral("backup") << started;
        QTest::addRow("calendar%s", how) << QStringLiteral("calendar") << started;
    }
}

void TestNotesModel::stagedStartLosesNothingToWhatRunsBeforeTheRest() {
    // Whatever needs the whole diary before the rest is read waits for it: edits and deletions
    // of entries not read yet land, and reads see every entry.
    QFETCH(QString, use);
    QFETCH(bool, restStarted);
    QList<Note> expected = storeTwentyDays();
    auto model = startModelStaged(3, 300);
    QSignalSpy completed(model.get(), &NotesModel::completed);
    QVERIFY(!model->isComplete());
    if (restStarted)
        model->startReadingRest(); // held on its worker for a while
    const Note latest = model->getNotes(0).first();
    const Note earlier = *std::find_if(expected.cbegin(), expected.cend(), [](const Note& n) {
        return n.date() == DiaryDate::fromDate(QDate(2024, 3, 2));
    });
    const auto edited = [](const Note& n) {
        return Note(NoteFields{.id = n.id(),
                               .dateTimeKey = n.dateTimeKey(),
                               .creationDateTimeKey = n.creationDateTimeKey(),
                               .mood = 5,
                               .title = QStringLiteral("edited"),
                               .content = content(QStringLiteral("edited")),
                               .stickers = n.stickers()});
    };
    const auto replace = [&](const Note& n) {
        std::replace_if(expected.begin(), expected.end(), [&](const Note& old) { return old.id() == n.id(); }, n);
    };
    if (use == u"edit latest") {
        runTask(model->updateNote(edited(latest)));
        replace(edited(latest));
    } else if (use == u"edit earlier") {
        runTask(model->updateNote(edited(earlier)));
        replace(edited(earlier));
    } else if (use == u"delete") {
        runTask(model->deleteNote(earlier));
        expected.removeIf([&](const Note& n) { return n.id() == earlier.id(); });
    } else if (use == u"add") {
        const qint64 id = runTask(model->addNote(note(-1, key(2024, 2, 1), QStringLiteral("new"))));
        expected << note(id, key(2024, 2, 1), QStringLiteral("new"));
    } else if (use == u"search") {
        QCOMPARE(model->search(QStringLiteral("entry")).size(), 20);
    } else if (use == u"backup") {
        QCOMPARE(model->notesExpanded().size(), 20);
    } else if (use == u"calendar") {
        QVERIFY(model->hasTrackedNotes(QDateTime(QDate(2024, 3, 2), QTime(20, 0))));
        QCOMPARE(model->getNotesForDay(QDateTime(QDate(2024, 3, 1), QTime(8, 0))).size(), 2);
        QCOMPARE(model->dateToIndex(QDateTime(QDate(2024, 3, 1), QTime(8, 0))), 9);
    }
    QVERIFY(model->isComplete());
    QCOMPARE(describe(model->notesExpanded()), describe(expected));
    QCOMPARE(storedDiary(), describe(expected));
    // The listeners that saw the first screen hear of the rest.
    QTRY_COMPARE(completed.count(), 1);
    // A restart reads what the store holds.
    QCOMPARE(describe(startModel()->notesExpanded()), describe(expected));
}

void TestNotesModel::restReadSideBySideKeepsTheOrderOfOneRead_data() {
    QTest::addColumn<int>("idsPerPart");
    QTest::newRow("one run") << 1000;
    QTest::newRow("two runs, equal day keys on both sides of their boundary") << 12;
    QTest::newRow("three runs, equal day keys across both boundaries") << 8;
}

void TestNotesModel::restReadSideBySideKeepsTheOrderOfOneRead() {
    // The earlier days, read in runs of ids side by side, come in as one read gives them: latest
    // day key first, equal keys in the table's order whichever run holds them.
    QFETCH(int, idsPerPart);
    QList<Note> notes;
    std::vector<StickerData> stickers;
    for (int id = 1; id <= 30; ++id) {
        // Six day keys, each held by entries of every run; ids not in day order.
        notes << note(id, key(2024, 3, 1 + (id * 5) % 6, 9), QStringLiteral("entry %1").arg(id));
        if (id % 4 == 0)
            stickers.push_back(sticker(100 + id, id));
    }
    {
        auto writer = m_fixture->openProvider();
        runTask(writer->insertNotes(notes));
        runTask(writer->insertStickers(stickers));
    }
    {
        // Faulty rows in different runs: each is named once, whichever run meets it.
        SQLite::Database db(m_fixture->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE notes SET mood = 'happy' WHERE id IN (4, 28)");
        db.exec("UPDATE stickers SET stickerPosition = 'left' WHERE stickerNoteId = 16");
    }
    const auto namedRows = [](const QList<UnreadRow>& rows) {
        QStringList named;
        for (const UnreadRow& row : rows)
            named << row.describe();
        std::sort(named.begin(), named.end());
        return named;
    };
    const QList<Note> oneRead = runTask(m_fixture->openProvider()->getNotes());
    const auto whole = startModel();
    QCOMPARE(whole->unreadRows().size(), 3);
    SQLiteDatabaseProvider::idsPerRestPart = idsPerPart;

    auto model = startModelStaged(3, 0);
    QVERIFY(!model->isComplete());
    model->startReadingRest();
    QTRY_VERIFY(model->isComplete());
    QCOMPARE(daysOf(model->storage().trackedDatesList()), daysOf(whole->storage().trackedDatesList()));
    for (qsizetype i = 0; i < whole->storage().trackedDatesList().size(); ++i)
        QCOMPARE(idsOf(model->getNotes(i)), idsOf(whole->getNotes(i)));
    QCOMPARE(describe(model->notesExpanded()), describe(oneRead)); // stickers with their entries
    QCOMPARE(namedRows(model->unreadRows()), namedRows(whole->unreadRows()));

    // The store's own staged read, first screen and rest in one list.
    SQLiteDatabaseProvider::firstScreenEntries = 3;
    SQLiteDatabaseProvider staged;
    staged.startOpening();
    runTask(staged.initializeDatabase());
    QCOMPARE(idsOf(runTask(staged.getNotes())), idsOf(oneRead));
}

void TestNotesModel::failedReadOfTheRestIsNeverTakenForTheWholeDiary_data() {
    QTest::addColumn<QString>("use");
    for (const char* use : {"backup", "merge", "photo names rewrite", "first launch time",
                            "wait for the whole diary", "edit latest", "restore"})
        QTest::newRow(use) << QString::fromLatin1(use);
}

void TestNotesModel::failedReadOfTheRestIsNeverTakenForTheWholeDiary() {
    // The earlier days fail to read after the first screen: what would write or export the
    // diary from the latest days alone fails instead, and the store keeps every entry.
    QFETCH(QString, use);
    QList<Note> expected = storeTwentyDays();
    QStringList reported;
    platform::setErrorSink(
        [&](const platform::ErrorReport& report) { reported << QString::fromStdString(report.message); });
    const auto sinkBack = qScopeGuard([] { platform::resetErrorSink(); });
    auto model = startModelStaged(3, 0);
    SQLiteDatabaseProvider::beforeReadingRest = [] { throw platform::Exception("disk I/O error"); };
    QSignalSpy completed(model.get(), &NotesModel::completed);
    model->startReadingRest();
    QTRY_COMPARE(reported.size(), 1);
    QVERIFY2(reported.first().contains("disk I/O error"), qPrintable(reported.first()));
    QVERIFY(!model->isComplete());
    // What is shown keeps the latest days.
    QCOMPARE(daysOf(model->storage().trackedDatesList()), (QStringList{"2024-03-10", "2024-03-09"}));

    const auto failsWithTheReadError = [](auto&& run) {
        try {
            run();
        } catch (const platform::Exception& e) {
            return QString::fromUtf8(e.what()).contains("disk I/O error");
        }
        return false;
    };
    if (use == u"backup") {
        QVERIFY(failsWithTheReadError([&] { model->notesExpanded(); }));
    } else if (use == u"merge") {
        QVERIFY(failsWithTheReadError(
            [&] { runTask(model->mergeWith({note(-1, key(2024, 1, 1), QStringLiteral("merged"))})); }));
    } else if (use == u"photo names rewrite") {
        QVERIFY(failsWithTheReadError([&] { runTask(model->updateImageColumn()); }));
    } else if (use == u"first launch time") {
        QVERIFY(failsWithTheReadError([&] { model->firstCreationNoteDate(); }));
    } else if (use == u"wait for the whole diary") {
        QVERIFY(failsWithTheReadError([&] { runTask(model->whenComplete()); }));
    } else if (use == u"edit latest") {
        // Entries shown can still be written.
        const Note latest = model->getNotes(0).first();
        const Note edited(NoteFields{.id = latest.id(),
                                     .dateTimeKey = latest.dateTimeKey(),
                                     .creationDateTimeKey = latest.creationDateTimeKey(),
                                     .title = QStringLiteral("edited"),
                                     .content = content(QStringLiteral("edited")),
                                     .stickers = latest.stickers()});
        runTask(model->updateNote(edited));
        std::replace_if(
            expected.begin(), expected.end(), [&](const Note& n) { return n.id() == edited.id(); }, edited);
    } else if (use == u"restore") {
        // A restore replaces the whole diary: nothing is missing afterwards.
        expected = {note(-1, key(2024, 1, 1), QStringLiteral("restored"))};
        runTask(model->replaceWith(expected));
        expected = runTask(m_fixture->openProvider()->getNotes());
        QVERIFY(model->isComplete());
        QCOMPARE(describe(model->notesExpanded()), describe(expected));
    }
    QCOMPARE(model->isComplete(), use == u"restore");
    QCOMPARE(completed.count(), 0);
    QCOMPARE(storedDiary(), describe(expected));
    // The next start reads the whole store.
    SQLiteDatabaseProvider::beforeReadingRest = nullptr;
    QCOMPARE(describe(startModel()->notesExpanded()), describe(expected));
}

QStringList TestNotesModel::storedDiary() {
    auto provider = m_fixture->openProvider();
    return describe(runTask(provider->getNotes()));
}

void TestNotesModel::dayListsAndDaysStayOrdered() {
    auto model = startModel();
    QSignalSpy changed(model.get(), &NotesModel::changed);
    const qint64 ten = runTask(model->addNote(note(-1, key(2024, 5, 10, 10))));
    const qint64 twelve = runTask(model->addNote(note(-1, key(2024, 5, 10, 12))));
    const qint64 eleven = runTask(model->addNote(note(-1, key(2024, 5, 10, 11))));
    const qint64 twin = runTask(model->addNote(note(-1, key(2024, 5, 10, 11))));
    QCOMPARE(changed.count(), 4);
    QCOMPARE(idsOf(model->getNotes(0)), (QList<qint64>{twelve, twin, eleven, ten}));
    QCOMPARE(model->getLastInsertedNote(0)->id(), twin);

    runTask(model->addNote(note(-1, key(2024, 5, 1))));
    runTask(model->addNote(note(-1, key(2024, 6, 1))));
    QCOMPARE(daysOf(model->storage().trackedDatesList()),
             (QStringList{"2024-06-01", "2024-05-10", "2024-05-01"}));
    QCOMPARE(model->dateToIndex(QDateTime(QDate(2024, 5, 10), QTime(23, 0))), 1);
    QCOMPARE(model->dateToIndex(QDateTime(QDate(2024, 5, 11), QTime(0, 0))), -1);
    QCOMPARE(model->getLastInsertedNote(1), std::nullopt); // the last one went to 1 June

    // After a restart the order is rebuilt from the store: latest day first.
    auto restarted = startModel();
    QCOMPARE(daysOf(restarted->storage().notesByDate().days()),
             (QStringList{"2024-06-01", "2024-05-10", "2024-05-01"}));
    QCOMPARE(idsOf(restarted->getNotes(1)).first(), twelve);
    QCOMPARE(restarted->notesExpanded().size(), 6);
    QCOMPARE(restarted->firstCreationNoteDate(), key(2024, 5, 1));
}

void TestNotesModel::updateMovesTheEntryToItsNewDay() {
    auto model = startModel();
    const qint64 id = runTask(model->addNote(note(-1, key(2024, 5, 6), "monday", {}, 777)));
    runTask(model->addNote(note(-1, key(2024, 5, 1))));
    QSignalSpy changed(model.get(), &NotesModel::changed);

    const Note edited(NoteFields{.id = id,
                                 .dateTimeKey = key(2024, 5, 7),
                                 .creationDateTimeKey = -1,
                                 .title = QStringLiteral("tuesday"),
                                 .lastUpdatedDateTimeKey = key(2024, 5, 8)});
    runTask(model->updateNote(edited));
    QCOMPARE(changed.count(), 1);
    const auto& storage = model->storage();
    const DiaryDate monday = DiaryDate::fromDate(QDate(2024, 5, 6));
    const DiaryDate tuesday = DiaryDate::fromDate(QDate(2024, 5, 7));
    QVERIFY(!storage.trackedDates().contains(monday));
    QVERIFY(!storage.trackedDatesList().contains(monday));
    QVERIFY(!storage.notesByDate().contains(monday));
    QCOMPARE(storage.trackedDatesList().first(), tuesday);
    const Note moved = *storage.find(id);
    QCOMPARE(moved.title(), QStringLiteral("tuesday"));
    QCOMPARE(moved.creationDateTimeKey(), 777);
    QCOMPARE(storedDiary().filter(QStringLiteral("tuesday")).size(), 1);
}

void TestNotesModel::updateOfAnUnknownEntryIsReported_data() {
    QTest::addColumn<bool>("stored"); // the row is in the store, though not in the index
    QTest::newRow("stored, not in the index: reported") << true;
    QTest::newRow("in neither: the save fails") << false;
}

void TestNotesModel::updateOfAnUnknownEntryIsReported() {
    QFETCH(bool, stored);
    auto model = startModel();
    runTask(model->addNote(note(-1, key(2024, 5, 6))));
    if (stored) {
        SQLite::Database db(m_fixture->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO notes VALUES (99, 1, 1, 'x', '[]', '', 1, 1, '', '', '', 0, 0)");
    }
    const auto before = model->notesExpanded();
    const QStringList storedBefore = storedDiary();
    QSignalSpy changed(model.get(), &NotesModel::changed);

    const Note ghost = note(99, key(2024, 5, 6), "ghost", {sticker(5, 99)});
    const QString logging = QString::fromLatin1(AnalyticsService::channelName);
    if (!stored) {
        // Nothing matched the entry's id: never a silent success, and nothing written.
        QVERIFY_THROWS_EXCEPTION(MissingEntryError, runTask(model->updateNote(ghost)));
        QVERIFY_THROWS_EXCEPTION(MissingEntryError, runTask(model->updateStickers(ghost)));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(model->notesExpanded(), before);
        QCOMPARE(storedDiary(), storedBefore);
        QVERIFY(m_fixture->host().calls(logging, QStringLiteral("logException")).isEmpty());
        return;
    }
    runTask(model->updateNote(ghost));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model->notesExpanded(), before);
    QVERIFY(platform::testing::waitUntil([&] { return !m_fixture->host().calls(logging).isEmpty(); }));
    const auto reports = m_fixture->host().calls(logging, QStringLiteral("logException"));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports.first().arguments.toMap().value(QStringLiteral("errorId")).toString(),
             QStringLiteral("QX-1812"));
}

// The row and the stickers of a saved entry are one change: a failing sticker write undoes the row.
void TestNotesModel::updateWhoseStickerWriteFailsKeepsTheEntry() {
    auto model = startModel();
    const qint64 id = runTask(model->addNote(note(-1, key(2024, 5, 6), "before")));
    runTask(model->addStickers({sticker(10, id)}));
    const QStringList stored = storedDiary();
    const QStringList indexed = describe(model->notesExpanded());

    // Two stickers with one id: the sticker insert fails after the row was written.
    const Note broken = note(id, key(2024, 5, 6), "after", {sticker(50, id), sticker(50, id)});
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(model->updateNote(broken)));
    QCOMPARE(storedDiary(), stored);
    QCOMPARE(describe(model->notesExpanded()), indexed);
}

// A new entry's stickers were placed before it had an id; the index's copy, which the next save
// starts from, names the id the store gave.
void TestNotesModel::addedEntryKeepsItsStickersThroughAnUpdate() {
    auto model = startModel();
    const qint64 id = runTask(model->addNote(note(-1, key(2024, 5, 1), "new", {sticker(7, -1), sticker(8, -1)})));
    const QString expected = QStringLiteral("%1 new %2 s7/%1 s8/%1").arg(id).arg(key(2024, 5, 1));
    QCOMPARE(describe({*model->storage().find(id)}), QStringList{expected});
    QCOMPARE(describe({*model->getLastInsertedNote(0)}), QStringList{expected});

    // Edited again from that copy, then read back from the file.
    runTask(model->updateNote(model->getNotes(0).first()));
    QCOMPARE(storedDiary(), QStringList{expected});
    model.reset();
    QCOMPARE(describe(startModel()->notesExpanded()), QStringList{expected});
}

void TestNotesModel::deletionKeepsTheEmptiedDayUntilTheFeedIsDone() {
    auto model = startModel();
    const Note lonely = note(-1, key(2024, 5, 6), "lonely", {}, 600);
    const qint64 lonelyId = runTask(model->addNote(lonely));
    const qint64 pairA = runTask(model->addNote(note(-1, key(2024, 5, 5, 9), "a", {}, 500)));
    runTask(model->addNote(note(-1, key(2024, 5, 5, 10), "b", {}, 501)));
    QSignalSpy changed(model.get(), &NotesModel::changed);

    // One of two entries of 5 May: only that day's position reports it.
    runTask(model->deleteNote(note(pairA, key(2024, 5, 5, 9), "a", {}, 500)));
    QCOMPARE(model->getLastDeletedNote(1)->id(), pairA);
    QCOMPARE(model->getLastDeletedNote(0), std::nullopt);
    model->clearLastModifiedNoteInfo();

    // The only entry of 6 May: its day stays listed while the feed animates.
    runTask(model->deleteNote(lonely.copyWith({.id = lonelyId})));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(model->storage().trackedDatesList().size(), 2);
    QVERIFY(model->getNotes(0).isEmpty());
    QVERIFY(model->hasTrackedNotes(QDateTime(QDate(2024, 5, 6), QTime(20, 0))));
    QCOMPARE(model->getLastDeletedNote(0)->id(), lonelyId);
    model->clearLastModifiedNoteInfo();
    QCOMPARE(daysOf(model->storage().trackedDatesList()), QStringList{"2024-05-05"});
    QVERIFY(!model->hasTrackedNotes(QDateTime(QDate(2024, 5, 6), QTime(20, 0))));
    QCOMPARE(storedDiary().size(), 1);
    QCOMPARE(model->lastDeletedNoteCreationDates(), (QList<qint64>{500, 600}));

    // A new entry on a day emptied while the feed was not looking takes the day's place again,
    // once: the feed's late drop of that position leaves it listed.
    const qint64 sole = runTask(model->addNote(note(-1, key(2024, 5, 7), "sole", {}, 700)));
    runTask(model->deleteNote(note(sole, key(2024, 5, 7), "sole", {}, 700)));
    QCOMPARE(model->getLastDeletedNote(0)->id(), sole);
    runTask(model->addNote(note(-1, key(2024, 5, 7, 11), "again", {}, 701)));
    QCOMPARE(daysOf(model->storage().trackedDatesList()), (QStringList{"2024-05-07", "2024-05-05"}));
    model->clearLastModifiedNoteInfo();
    QCOMPARE(daysOf(model->storage().trackedDatesList()), (QStringList{"2024-05-07", "2024-05-05"}));
    QCOMPARE(model->getNotes(0).size(), 1);

    // A later day listed above an emptied one before the feed is done: the emptied day goes,
    // not the one now at its former position.
    const qint64 last = runTask(model->addNote(note(-1, key(2024, 5, 7, 12), "last", {}, 702)));
    runTask(model->deleteNote(note(last, key(2024, 5, 7, 12), "last", {}, 702)));
    runTask(model->deleteNote(model->getNotes(0).first()));
    QCOMPARE(model->getLastDeletedNote(0)->creationDateTimeKey(), 701);
    runTask(model->addNote(note(-1, key(2024, 5, 9), "later", {}, 703)));
    QCOMPARE(daysOf(model->storage().trackedDatesList()), (QStringList{"2024-05-09", "2024-05-07", "2024-05-05"}));
    model->clearLastModifiedNoteInfo();
    QCOMPARE(daysOf(model->storage().trackedDatesList()), (QStringList{"2024-05-09", "2024-05-05"}));

    // Two days emptied before the feed is done: each plays only its own entry, and both go.
    runTask(model->deleteNote(model->getNotes(0).first()));
    runTask(model->deleteNote(model->getNotes(1).first()));
    QCOMPARE(daysOf(model->storage().trackedDatesList()), (QStringList{"2024-05-09", "2024-05-05"}));
    QCOMPARE(model->getLastDeletedNote(0), std::nullopt);
    QCOMPARE(model->getLastDeletedNote(1)->creationDateTimeKey(), 501);
    model->clearLastModifiedNoteInfo();
    QVERIFY(model->storage().trackedDatesList().isEmpty());
}

void TestNotesModel::deletionKeysSurviveARestart() {
    auto model = startModel();
    QList<Note> stored;
    for (int i = 1; i <= 61; ++i)
        stored << note(i, 1000 + i, "n", {}, 5000 + i);
    runTask(model->replaceWith(stored));
    for (int i = 0; i < 60; ++i)
        runTask(model->deleteNote(stored[i]));

    QStringList expected;
    for (int i = 60; i > 10; --i)
        expected << QString::number(5000 + i);
    QCOMPARE(m_prefs->getString(prefs::lastDeletedNoteCreationDates.key()), expected.join(u' '));
    QCOMPARE(model->lastDeletedNoteCreationDates().size(), 60);

    model.reset();
    m_prefs = std::make_shared<PreferencesServiceImpl>(
        std::make_shared<platform::KeyValueStore>(m_fixture->filePath(QStringLiteral("prefs.json"))));
    auto restarted = startModel();
    QCOMPARE(restarted->lastDeletedNoteCreationDates().size(), 50);
    QCOMPARE(restarted->lastDeletedNoteCreationDates().first(), 5011); // oldest first
    runTask(restarted->deleteNote(stored[60]));
    expected.prepend(QString::number(5061));
    expected.removeLast();
    QCOMPARE(m_prefs->getString(prefs::lastDeletedNoteCreationDates.key()), expected.join(u' '));
}

// A deletion is all or nothing: a settings file that cannot be written (a folder where it
// should be) leaves the entry in the store and the index, its key unrecorded, the views untold.
void TestNotesModel::deletionWhoseSettingsWriteFailsChangesNothing() {
    auto model = startModel();
    const Note kept = note(-1, key(2024, 5, 6), "kept", {}, 700);
    const qint64 id = runTask(model->addNote(kept));
    runTask(model->deleteNote(note(runTask(model->addNote(note(-1, key(2024, 5, 7), "gone", {}, 600))),
                                   key(2024, 5, 7), "gone", {}, 600)));
    const QString keysKey = prefs::lastDeletedNoteCreationDates.key();
    const QString keysBefore = m_prefs->getString(keysKey);
    QCOMPARE(keysBefore, QStringLiteral("600"));
    const QStringList stored = storedDiary();
    const QStringList indexed = describe(model->notesExpanded());
    const QString settings = m_fixture->filePath(QStringLiteral("prefs.json"));
    QVERIFY(QFile::remove(settings));
    QVERIFY(QDir().mkpath(settings));
    QSignalSpy changed(model.get(), &NotesModel::changed);
    const std::optional<Note> lastDeleted = model->lastDeletedNote();

    QVERIFY_THROWS_EXCEPTION(platform::StoreWriteError, runTask(model->deleteNote(kept.copyWith({.id = id}))));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(storedDiary(), stored);
    QCOMPARE(describe(model->notesExpanded()), indexed);
    QCOMPARE(model->lastDeletedNoteCreationDates(), QList<qint64>{600});
    QCOMPARE(model->lastDeletedNote().has_value(), lastDeleted.has_value());
    QVERIFY(!lastDeleted || model->lastDeletedNote()->id() == lastDeleted->id());
    QTRY_COMPARE(m_prefs->getString(keysKey), keysBefore);
    // The entry is still there to save again.
    runTask(model->updateNote(note(id, key(2024, 5, 6), "edited", {}, 700)));
    QCOMPARE(model->storage().find(id)->title(), QStringLiteral("edited"));

    // With the file writable again, the same deletion goes through whole.
    QVERIFY(QDir(settings).removeRecursively());
    runTask(model->deleteNote(*model->storage().find(id)));
    QCOMPARE(storedDiary(), QStringList{});
    QCOMPARE(m_prefs->getString(keysKey), QStringLiteral("700 600"));
}

void TestNotesModel::storedDeletionKeysParse_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<qint64>>("keys");
    QTest::newRow("empty") << "" << QList<qint64>{};
    QTest::newRow("no numbers") << "abc d3f" << QList<qint64>{};
    QTest::newRow("mixed, newest first") << "30 x 10  -5" << QList<qint64>{-5, 10, 30};
}

void TestNotesModel::storedDeletionKeysParse() {
    QFETCH(QString, stored);
    QFETCH(QList<qint64>, keys);
    runTask(m_prefs->setString(prefs::lastDeletedNoteCreationDates.key(), stored));
    QCOMPARE(startModel()->lastDeletedNoteCreationDates(), keys);
}

void TestNotesModel::searchIgnoresCaseAndPhotoNames() {
    auto model = startModel();
    const qint64 title = runTask(model->addNote(note(-1, key(2024, 1, 1), "PIZZA night")));
    const qint64 body =
        runTask(model->addNote(Note(NoteFields{.id = -1,
                                               .dateTimeKey = key(2024, 2, 1),
                                               .creationDateTimeKey = 1,
                                               .title = QStringLiteral("Dinner"),
                                               .content = content(QStringLiteral("we had pizza and ÄPFEL")),
                                               .images = QStringLiteral("pizza.jpg")})));
    runTask(model->addNote(Note(NoteFields{.id = -1,
                                           .dateTimeKey = key(2024, 3, 1),
                                           .creationDateTimeKey = 2,
                                           .title = QStringLiteral("Photo only"),
                                           .images = QStringLiteral("pizza.jpg")})));
    QCOMPARE(idsOf(model->search(QStringLiteral("pIzZa"))), (QList<qint64>{body, title}));
    QCOMPARE(idsOf(model->search(QStringLiteral("äpfel"))), QList<qint64>{body});
    QCOMPARE(model->search(QString()).size(), 3);
}

void TestNotesModel::searchAgreesWithAPlainLowerCaseComparison() {
    // Texts of every length from a few letters, ASCII or not (a sharp s, a dotted capital I
    // that lowers to two characters, an emoji of two), restored in shuffled order so that
    // days hold their entries out of order and some share a key.
    const QStringList letters{"a", "B", "b", " ", "I", "\u00df", "\u0130", "i", "\U0001F600", "\u00c4"};
    const qsizetype asciiLetters = 5;
    std::mt19937 random(11);
    const auto text = [&](int length, bool ascii = false) {
        QString out;
        while (out.size() < length)
            out += letters[qsizetype(random() % (ascii ? asciiLetters : letters.size()))];
        return out;
    };
    QList<Note> notes;
    for (int id = 1; id <= 400; ++id) {
        const bool ascii = id % 3 == 0;
        const QString title = text(int(random() % 12), ascii);
        const QString body = text(int(random() % 70), ascii);
        notes << Note(NoteFields{.id = id,
                                 .dateTimeKey = key(2024, 1, 1 + int(random() % 5), int(random() % 3)),
                                 .creationDateTimeKey = id,
                                 .title = title,
                                 .content = body.isEmpty() ? QString() : content(body)});
    }
    // Texts that are ASCII but for the blanks at their end, which the plain text leaves out.
    // And a capital sigma and a Kelvin sign next to ASCII letters: lowered as the whole text is.
    for (const QString& body : {QStringLiteral("Harbour walk\u00a0"), QStringLiteral("tea \u3000\u2029"),
                                QStringLiteral("Caf\u00e9\u00a0"), QStringLiteral("\u03a3a \u039f\u03a3 \u212aK")})
        notes << Note(NoteFields{.id = qint64(notes.size()) + 1,
                                 .dateTimeKey = key(2024, 1, 6),
                                 .creationDateTimeKey = qint64(notes.size()) + 1,
                                 .title = QStringLiteral("Blanks"),
                                 .content = content(body)});
    std::shuffle(notes.begin(), notes.end(), random);
    auto model = startModel();
    runTask(model->replaceWith(notes));

    QStringList queries{"", "a", "B", "ab", "b a", "I", "\u0130", "i\u0307", "SS", "\u00df", "\u00e4b",
                        "\U0001F600", "\U0001F600a", QString(QChar(0xD83D)), "walk", "k\u00a0", "TEA", "a ",
                        "caf\u00e9", "\u00e9\u00a0", "\u03c3a", "\u03c2a", "\u03bf\u03c3", "\u03bf\u03c2", "kk"};
    for (int i = 0; i < 40; ++i)
        queries << text(1 + int(random() % 6));
    // Longer than a word of bytes, also ending a text (the last bytes of a text are compared apart).
    for (int i = 0; i < 30; ++i) {
        const QString& body = notes[i].text();
        const qsizetype length = 7 + i % 7;
        if (body.size() > length)
            queries << body.mid(i % 2 ? body.size() - length : qsizetype(random() % (body.size() - length)), length);
    }
    // Started from the store, the texts are read back in bulk (kept together in load order).
    auto reloaded = startModel();
    for (const QString& query : std::as_const(queries)) {
        QList<Note> expected;
        for (const Note& n : std::as_const(notes))
            if (n.title().toLower().contains(query.toLower()) || n.text().toLower().contains(query.toLower()))
                expected << n;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(idsOf(model->search(query)), idsOf(expected));
        QCOMPARE(idsOf(reloaded->search(query)), idsOf(expected));
    }
}

void TestNotesModel::searchFromTheStartFindsWhatTheDiaryHolds_data() {
    QTest::addColumn<QString>("change");
    // none: no first frame yet; built: the first frame was shown and the whole diary is read;
    // building: the first frame was shown just now (staged: the earlier days are still read).
    QTest::addColumn<QString>("frame");
    for (const QString frame : {"none", "built", "building", "building, staged"}) {
        QTest::addRow("right after the start, frame %s", qPrintable(frame)) << QString() << frame;
        QTest::addRow("after a new entry, frame %s", qPrintable(frame)) << QStringLiteral("add") << frame;
        QTest::addRow("after an edit, frame %s", qPrintable(frame)) << QStringLiteral("edit") << frame;
        QTest::addRow("after a deletion, frame %s", qPrintable(frame)) << QStringLiteral("delete") << frame;
    }
}

void TestNotesModel::searchFromTheStartFindsWhatTheDiaryHolds() {
    // Entries loaded at the start, and entries changed before, while and after the earlier days
    // are read, are found as they are now.
    QFETCH(QString, change);
    QFETCH(QString, frame);
    const QStringList titles{"Pizza night", "Dinner", "\u00c4pfel", "Walk", "PIZZA again", ""};
    const QStringList bodies{"we had pizza", "Grapes and \u00e4pfel", "", "a long walk by the river",
                             "Pizza, then a walk", "\u0130stanbul"};
    QList<Note> notes;
    for (int id = 1; id <= 24; ++id)
        notes << Note(NoteFields{.id = id,
                                 .dateTimeKey = key(2024, 3, 1 + id % 5, id % 3),
                                 .creationDateTimeKey = id,
                                 .mood = 1 + id % 5,
                                 .title = titles[id % titles.size()],
                                 .content = bodies[id / 2 % bodies.size()].isEmpty()
                                                ? QString()
                                                : content(bodies[id / 2 % bodies.size()])});
    runTask(startModel()->replaceWith(notes));

    auto model = frame.endsWith(u"staged") ? startModelStaged(4, 0) : startModel();
    if (frame != u"none")
        model->startReadingRest();
    if (frame == u"built") {
        runTask(model->whenSearchReady());
    }
    const Note stored = model->getNotes(0).first();
    if (change == u"add")
        runTask(model->addNote(note(-1, key(2024, 4, 1), QStringLiteral("Zebra pizza"))));
    if (change == u"edit")
        runTask(model->updateNote(Note(NoteFields{.id = stored.id(),
                                                  .dateTimeKey = stored.dateTimeKey(),
                                                  .creationDateTimeKey = stored.creationDateTimeKey(),
                                                  .title = QStringLiteral("Zebra"),
                                                  .content = content(QStringLiteral("no more dinner"))})));
    if (change == u"delete")
        runTask(model->deleteNote(stored));

    const QStringList queries{"pizza", "PIZ", "\u00e4pfel", "zebra", "walk", "dinner", "\u0130", "i", "x"};
    const auto expectedOf = [&](const QString& query) {
        QList<Note> expected;
        for (const Note& n : model->notesExpanded())
            if (n.title().toLower().contains(query.toLower()) || n.text().toLower().contains(query.toLower()))
                expected << n;
        std::sort(expected.begin(), expected.end());
        return idsOf(expected);
    };
    for (const QString& query : queries)
        QCOMPARE(idsOf(model->search(query)), expectedOf(query));
    // Once more, and with an entry added after the first search.
    for (const QString& query : queries)
        QCOMPARE(idsOf(model->search(query)), expectedOf(query));
    runTask(model->addNote(note(-1, key(2024, 4, 2), QStringLiteral("Zebra walk"))));
    for (const QString& query : queries)
        QCOMPARE(idsOf(model->search(query)), expectedOf(query));
    QCOMPARE(model->search(QStringLiteral("zebra")).isEmpty(), false);
}

void TestNotesModel::searchTextsReadInBulkBelongToTheirEntries_data() {
    QTest::addColumn<bool>("staged");
    QTest::newRow("read at once") << false;
    QTest::newRow("read in stages") << true;
}

// A long diary's search texts are made as it is read, packed side by side in shared blocks:
// each entry finds its own text (not its neighbour's), at the blocks' edges too.
void TestNotesModel::searchTextsReadInBulkBelongToTheirEntries() {
    QFETCH(bool, staged);
    constexpr int count = 5000;
    const QString filler(100, u'x'); // some 110 bytes an entry: the texts fill a few blocks
    QList<Note> notes;
    for (int id = 1; id <= count; ++id)
        notes << Note(NoteFields{.id = id,
                                 .dateTimeKey = key(2020, 1, 1) + qint64(id) * 3600,
                                 .creationDateTimeKey = id,
                                 .mood = 1,
                                 .title = QStringLiteral("t"),
                                 .content = content(QStringLiteral("word%1w ").arg(id) + filler)});
    runTask(startModel()->replaceWith(notes));
    auto model = staged ? startModelStaged(40, 0) : startModel();
    model->startReadingRest();
    runTask(model->whenSearchReady());
    QCOMPARE(model->notesExpanded().size(), count);
    for (int id = count; id >= 1; id -= 7) {
        const QList<Note> found = model->search(QStringLiteral("WORD%1W").arg(id));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id(), qint64(id));
    }
}

void TestNotesModel::imageColumnBecomesBaseNames() {
    auto model = startModel();
    runTask(model->replaceWith({Note(NoteFields{.id = 1,
                                                .dateTimeKey = key(2024, 1, 1),
                                                .creationDateTimeKey = 1,
                                                .title = QStringLiteral("old paths"),
                                                .images = QStringLiteral("/var/old/images/a.jpg,/x/b.png"),
                                                .stickers = makeStickerList({sticker(3, 1)})})}));
    QSignalSpy changed(model.get(), &NotesModel::changed);
    runTask(model->updateImageColumn());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model->storage().find(1)->images(), QStringLiteral("a.jpg,b.png"));
    auto provider = m_fixture->openProvider();
    const Note stored = runTask(provider->getNotes()).first();
    QCOMPARE(stored.images(), QStringLiteral("a.jpg,b.png"));
    QCOMPARE(stored.stickers()->size(), std::size_t(1));
}

void TestNotesModel::replaceNotifiesEmptyThenRestored() {
    auto model = startModel();
    runTask(model->addNote(note(-1, key(2024, 5, 1), "local", {}, 10)));
    runTask(model->deleteNote(note(1, key(2024, 5, 1), "local", {}, 10)));
    runTask(model->addNote(note(-1, key(2024, 5, 2), "other")));

    QList<qsizetype> seen;
    connect(model.get(), &NotesModel::changed, this, [&] { seen << model->notesExpanded().size(); });
    // The backup wins entirely, also for an entry deleted here.
    const QList<Note> backup{note(7, key(2024, 4, 1), "restored", {sticker(70, 7)}, 10),
                             note(8, key(2024, 4, 2), "second")};
    runTask(model->replaceWith(backup));
    QCOMPARE(seen, (QList<qsizetype>{0, 2}));
    QCOMPARE(describe(model->notesExpanded()), describe(backup));
    QCOMPARE(storedDiary(), describe(backup));
}

void TestNotesModel::entryWrittenDuringARestoreIsKept() {
    auto model = startModel();
    runTask(model->addNote(note(-1, key(2024, 5, 1), "before")));
    const QList<Note> backup{note(7, key(2024, 4, 1), "restored", {sticker(70, 7)}),
                             note(8, key(2024, 4, 2), "second")};
    // The restore writes the store on a worker; an entry saved meanwhile goes in after it.
    auto restore = model->replaceWith(backup);
    auto added = model->addNote(note(-1, key(2024, 6, 1), "during"));
    runTask(std::move(restore));
    const qint64 id = runTask(std::move(added));
    QList<Note> expected = backup;
    expected << note(id, key(2024, 6, 1), "during");
    QCOMPARE(describe(model->notesExpanded()), describe(expected));
    QCOMPARE(storedDiary(), describe(expected));
}

void TestNotesModel::replaceWhoseStickerInsertFailsKeepsThePreviousDiary() {
    auto model = startModel();
    runTask(model->replaceWith(
        {note(1, key(2024, 5, 1), "kept", {sticker(10, 1)}), note(2, key(2024, 5, 2), "too")}));
    const QStringList before = describe(model->notesExpanded());
    const QList<DiaryDate> daysBefore = model->storage().trackedDatesList();

    // Two stickers with one id: the sticker insert fails after the entries went in.
    const QList<Note> broken{note(5, key(2024, 1, 1), "new", {sticker(50, 5), sticker(50, 5)})};
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(model->replaceWith(broken)));
    QCOMPARE(describe(model->notesExpanded()), before);
    QCOMPARE(model->storage().trackedDatesList(), daysBefore);
    QCOMPARE(storedDiary(), before);
}

void TestNotesModel::mergeGivesNewEntriesFreeIds() {
    auto model = startModel();
    runTask(
        model->replaceWith({note(1, key(2024, 5, 1), "l1", {}, 101), note(2, key(2024, 5, 2), "l2", {}, 102),
                            note(3, key(2024, 5, 3), "l3", {}, 103)}));
    const QList<Note> backup{
        note(3, key(2024, 6, 1), "clash3", {sticker(30, 3)}, 201),
        note(1, key(2024, 6, 2), "clash1", {sticker(31, 1), sticker(32, 1)}, 202),
        note(9, key(2024, 6, 3), "own", {}, 203),
        note(2, key(2024, 6, 4), "sameKey", {}, 203), // same new creation key: both go in
    };
    runTask(model->mergeWith(backup));
    const QStringList expected{"1 l1 " + QString::number(key(2024, 5, 1)),
                               "2 l2 " + QString::number(key(2024, 5, 2)),
                               "3 l3 " + QString::number(key(2024, 5, 3)),
                               "4 clash3 " + QString::number(key(2024, 6, 1)) + " s30/4",
                               "5 clash1 " + QString::number(key(2024, 6, 2)) + " s31/5 s32/5",
                               "6 sameKey " + QString::number(key(2024, 6, 4)),
                               "9 own " + QString::number(key(2024, 6, 3))};
    QCOMPARE(describe(model->notesExpanded()), expected);

    // After a restart the stickers stay with the entries that now own them.
    model.reset();
    QCOMPARE(describe(startModel()->notesExpanded()), expected);
}

void TestNotesModel::mergeKeepsDeletedAndNewerLocalEntries() {
    auto model = startModel();
    runTask(model->replaceWith({note(1, key(2024, 5, 1), "same", {}, 100, 150),
                                note(2, key(2024, 5, 2), "older here", {}, 200, 250),
                                note(3, key(2024, 5, 3), "deleted", {}, 300)}));
    runTask(model->deleteNote(note(3, key(2024, 5, 3), "deleted", {}, 300)));
    QSignalSpy changed(model.get(), &NotesModel::changed);

    const QList<Note> backup{note(11, key(2024, 4, 1), "same in backup", {}, 100, 150),
                             note(12, key(2024, 4, 9), "newer in backup", {sticker(40, 12)}, 200, 251),
                             note(13, key(2024, 5, 3), "deleted", {}, 300)};
    runTask(model->mergeWith(backup));
    // The merge with its update is one change.
    QCOMPARE(changed.count(), 1);
    const QStringList expected{"1 same " + QString::number(key(2024, 5, 1)),
                               "2 newer in backup " + QString::number(key(2024, 4, 9)) + " s40/2"};
    QCOMPARE(describe(model->notesExpanded()), expected);
    QCOMPARE(model->storage().find(2)->creationDateTimeKey(), 200);
    QVERIFY(model->storage().notesByDate().contains(DiaryDate::fromDate(QDate(2024, 4, 9))));
    QVERIFY(!model->storage().notesByDate().contains(DiaryDate::fromDate(QDate(2024, 5, 2))));
    QCOMPARE(storedDiary(), expected);

    // A restore brings the deleted entry back.
    runTask(model->replaceWith(backup));
    QCOMPARE(model->notesExpanded().size(), 3);
}

void TestNotesModel::mergeWhoseInsertFailsChangesNothing() {
    auto model = startModel();
    runTask(model->replaceWith({note(1, key(2024, 5, 1), "local", {sticker(10, 1)}, 100)}));
    const QStringList before = describe(model->notesExpanded());

    // Two new entries' stickers share an id: the second's row clashes with the first's. (A new
    // sticker whose id a stored row holds takes a free one instead.)
    QList<Note> backup;
    for (int i = 0; i < 20; ++i)
        backup << note(100 + i, key(2024, 6, 1), "new", {}, 1000 + i);
    backup << note(200, key(2024, 6, 2), "first", {sticker(50, 200)}, 2000);
    backup << note(201, key(2024, 6, 2), "clash", {sticker(50, 201)}, 2001);
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(model->mergeWith(backup)));
    QCOMPARE(describe(model->notesExpanded()), before);
    QCOMPARE(storedDiary(), before);

    // A new entry whose sticker id a stored row holds goes in with a free one.
    runTask(model->mergeWith({note(300, key(2024, 6, 3), "held", {sticker(10, 300)}, 3000)}));
    const QStringList after = before + QStringList{"300 held " + QString::number(key(2024, 6, 3)) + " s11/300"};
    QCOMPARE(describe(model->notesExpanded()), after);
    QCOMPARE(storedDiary(), after);
}

// Another device numbers its stickers as this one does: a sticker of the backup whose id a stored
// row holds takes an id that neither a stored row nor another sticker of the backup holds.
void TestNotesModel::mergeGivesStickersIdsNoOtherStickerHolds_data() {
    // Stored: "one" (creation key 101) with sticker 1, "two" (102) with sticker 2. Each backup
    // entry: "<creation key>: <sticker ids>"; 101 and 102 come newer than the stored ones.
    QTest::addColumn<QStringList>("backup");
    QTest::newRow("new entries carry 1, 2 and 3") << QStringList{"201: 1", "202: 2 3"};
    QTest::newRow("one new entry carries 1, 2 and 3") << QStringList{"201: 1 2 3"};
    QTest::newRow("an update carries the other's id")
        << QStringList{"101: 2 3", "201: 1", "202: 4"};
    QTest::newRow("both updated, ids swapped, a new entry between")
        << QStringList{"101: 2", "201: 3 1", "102: 1"};
}

void TestNotesModel::mergeGivesStickersIdsNoOtherStickerHolds() {
    QFETCH(QStringList, backup);
    auto model = startModel();
    // Each sticker is told apart by its rotation, whatever id it ends with.
    runTask(model->replaceWith({note(1, key(2024, 5, 1), "one", {sticker(1, 1, StickerType::corgi, {0, 0}, 1)}, 101),
                                note(2, key(2024, 5, 2), "two", {sticker(2, 2, StickerType::corgi, {0, 0}, 2)}, 102)}));
    QMap<QString, QList<double>> expected{{"one", {1}}, {"two", {2}}};
    QList<Note> notes;
    qint64 id = 10;
    double rotation = 10;
    for (const QString& line : backup) {
        const qint64 creation = line.section(':', 0, 0).toLongLong();
        const QString title = creation == 101 ? "one" : creation == 102 ? "two" : "new " + QString::number(creation);
        ++id;
        std::vector<StickerData> stickers;
        expected[title].clear();
        for (const QString& stickerId : line.section(':', 1).split(' ', Qt::SkipEmptyParts)) {
            stickers.push_back(sticker(stickerId.toLongLong(), id, StickerType::corgi, {0, 0}, ++rotation));
            expected[title] << rotation;
        }
        notes << note(id, key(2024, 6, int(id - 10)), title, stickers, creation, creation + 1000);
    }
    runTask(model->mergeWith(notes));

    for (const bool restarted : {false, true}) {
        if (restarted) {
            model.reset();
            model = startModel();
        }
        QMap<QString, QList<double>> kept;
        QSet<qint64> ids;
        int stickers = 0;
        for (const Note& n : model->notesExpanded())
            for (const StickerData& s : *n.stickers()) {
                QCOMPARE(s.stickerNoteId, n.id());
                kept[n.title()] << s.rotation;
                ids.insert(s.stickerId);
                ++stickers;
            }
        for (QList<double>& rotations : kept)
            std::sort(rotations.begin(), rotations.end());
        QCOMPARE(kept, expected);
        QCOMPARE(ids.size(), stickers);
    }
}

void TestNotesModel::mergeOfAnEmptyBackupNotifiesOnce() {
    auto model = startModel();
    runTask(model->addNote(note(-1, key(2024, 5, 1))));
    const auto before = model->notesExpanded();
    QSignalSpy changed(model.get(), &NotesModel::changed);
    runTask(model->mergeWith({}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model->notesExpanded(), before);
}

// Every row the file holds is read or named, whatever its keys hold, on a start that reads the
// latest days first (by day key) as on a read of the whole diary.
void TestNotesModel::everyRowIsReadOrNamedWhateverItsKeys() {
    QList<Note> notes;
    std::vector<StickerData> stickers;
    for (int id = 1; id <= 30; ++id) {
        notes << note(id, key(2024, 3, 1 + id % 6, 9), QStringLiteral("entry %1").arg(id));
        stickers.push_back(sticker(100 + id, id));
    }
    {
        auto writer = m_fixture->openProvider();
        runTask(writer->insertNotes(notes));
        runTask(writer->insertStickers(stickers));
    }
    {
        SQLite::Database db(m_fixture->databasePath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE notes SET datetimekey = 'yesterday' WHERE id = 3");
        db.exec("UPDATE notes SET datetimekey = x'00' WHERE id = 7");
        db.exec("UPDATE notes SET datetimekey = 1.5e9 WHERE id = 11");
        db.exec("UPDATE notes SET datetimekey = -5 WHERE id = 12");
        db.exec("UPDATE stickers SET stickerNoteId = 'x' WHERE stickerId = 105");
        db.exec("UPDATE stickers SET stickerNoteId = 999 WHERE stickerId = 106");
    }
    QList<qint64> allEntries;
    QList<qint64> allStickers;
    for (int id = 1; id <= 30; ++id) {
        allEntries << id;
        allStickers << 100 + id;
    }
    for (const bool staged : {false, true}) {
        const auto model = staged ? startModelStaged(3, 0) : startModel();
        if (staged) {
            QVERIFY(!model->isComplete());
            model->startReadingRest();
            QTRY_VERIFY(model->isComplete());
        }
        QList<qint64> entries;
        QList<qint64> stickerIds;
        for (const Note& n : model->notesExpanded()) {
            entries << n.id();
            for (const auto& s : *n.stickers())
                stickerIds << s.stickerId;
        }
        QStringList named;
        for (const UnreadRow& row : model->unreadRows()) {
            (row.sticker ? stickerIds : entries) << row.id;
            named << row.describe().section(u' ', 0, row.sticker ? 4 : 1);
        }
        std::sort(entries.begin(), entries.end());
        std::sort(stickerIds.begin(), stickerIds.end());
        QCOMPARE(entries, allEntries);
        // A sticker of an entry that could not be read stays with it, unread and unnamed.
        for (const UnreadRow& row : model->unreadRows())
            if (!row.sticker)
                allStickers.removeOne(100 + row.id);
        QCOMPARE(stickerIds, allStickers);
        QVERIFY2(named.contains(QStringLiteral("entry 3")) && named.contains(QStringLiteral("entry 7")) &&
                     named.contains(QStringLiteral("sticker 105 of entry 0")) &&
                     named.contains(QStringLiteral("sticker 106 of entry 999")),
                 qPrintable(named.join(u',')));
        allStickers.clear();
        for (int id = 1; id <= 30; ++id)
            allStickers << 100 + id;
    }
}

// A merge of a backup that holds an unread entry intact repairs the stored row from it; a merge
// never fails whole on an unread row, and an entry it cannot match is added beside it.
void TestNotesModel::mergeRepairsAnUnreadEntryFromTheBackup_data() {
    QTest::addColumn<QString>("fault");  // on entry 2, or on the sticker of entry 3
    QTest::addColumn<bool>("sameEntry"); // the backup's entry 2 has the stored one's creation key
    QTest::addColumn<bool>("repaired");
    QTest::newRow("content not JSON")
        << "UPDATE notes SET content = 'not json{' WHERE id = 2" << true << true;
    QTest::newRow("mood as text") << "UPDATE notes SET mood = 'happy' WHERE id = 2" << true << true;
    QTest::newRow("sticker position not JSON")
        << "UPDATE stickers SET stickerPosition = 'left' WHERE stickerId = 30" << true << true;
    QTest::newRow("another entry of the same id")
        << "UPDATE notes SET content = 'not json{' WHERE id = 2" << false << false;
    QTest::newRow("creation key as text")
        << "UPDATE notes SET creationdatetimekey = 'soon' WHERE id = 2" << true << false;
}

void TestNotesModel::mergeRepairsAnUnreadEntryFromTheBackup() {
    QFETCH(QString, fault);
    QFETCH(bool, sameEntry);
    QFETCH(bool, repaired);
    const QList<Note> diary{note(1, key(2024, 5, 1), "one", {}, 101),
                            note(2, key(2024, 5, 2), "two", {}, 102),
                            note(3, key(2024, 5, 3), "three", {sticker(30, 3)}, 103)};
    runTask(startModel()->replaceWith(diary));
    SQLite::Database(m_fixture->databasePath().toStdString(), SQLite::OPEN_READWRITE)
        .exec(fault.toStdString());
    auto model = startModel();
    QCOMPARE(model->unreadRows().size(), 1);

    QList<Note> backup = diary;
    if (!sameEntry)
        backup[1] = note(2, key(2024, 6, 2), "other", {}, 202);
    runTask(model->mergeWith(backup));
    QStringList expected = describe(diary);
    if (!repaired) // the backup's entry beside the stored row, which stays as it is
        expected = describe({diary[0], diary[2], note(4, backup[1].dateTimeKey(), backup[1].title())});
    QCOMPARE(describe(model->notesExpanded()), expected);
    QCOMPARE(model->unreadRows().size(), repaired ? 0 : 1);
    model.reset();
    model = startModel();
    QCOMPARE(describe(model->notesExpanded()), expected);
    QCOMPARE(model->unreadRows().size(), repaired ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestNotesModel)
#include "tst_notes_model.moc"
