// The model's changes in bulk: a restore's whole diary, a backup's merge, the photo column's
// rewrite to base names; and the changes that wait while a restore writes the store.
#include "notes_model.h"

#include "note_merge_helper.h"
#include "pending_work.h"
#include "sqlite_database_provider.h"

#include <QFileInfo>
#include <QThreadPool>
#include <async/spawn.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace diary {

namespace {

std::vector<StickerData> stickersOf(const QList<Note>& notes) {
    std::vector<StickerData> stickers;
    for (const Note& note : notes)
        stickers.insert(stickers.end(), note.stickers()->begin(), note.stickers()->end());
    return stickers;
}

// The largest sticker id that any of the lists' entries carries (0 for none).
qint64 largestStickerId(std::initializer_list<const QList<Note>*> lists) {
    qint64 largest = 0;
    for (const QList<Note>* notes : lists)
        for (const Note& note : *notes)
            for (const StickerData& sticker : *note.stickers())
                largest = std::max(largest, sticker.stickerId);
    return largest;
}

// The stickers of `note` whose ids stored rows of other entries hold (`held`: sticker id → its
// entry, readable or not) take free ids, so that writing them neither fails nor replaces those rows.
// `largest` lies above every stored id and every id the merged entries carry, so that a new id is
// one no other sticker of the merge still holds.
Note withFreeStickerIds(const Note& note, const QHash<qint64, qint64>& held, qint64& largest) {
    std::vector<StickerData> stickers(note.stickers()->begin(), note.stickers()->end());
    bool moved = false;
    for (StickerData& sticker : stickers)
        if (const auto owner = held.constFind(sticker.stickerId);
            owner != held.cend() && owner.value() != note.id()) {
            sticker.stickerId = ++largest;
            moved = true;
        }
    return moved ? note.copyWith({.stickers = makeStickerList(std::move(stickers))}) : note;
}

QString basenames(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return names.join(u',');
}

} // namespace

QCoro::Task<void> NotesModel::updateImageColumn() {
    co_await afterReplace();
    requireWhole(); // the store is rewritten from the index
    QList<Note> notes = notesExpanded();
    for (Note& note : notes)
        note = note.copyWith({.images = basenames(note.imagePathList())});
    SQLiteDatabaseProvider& store = provider();
    // All or nothing: a half-done rewrite would lose entries.
    QCoro::Task<void> transaction = store.runInTransaction([&]() -> QCoro::Task<void> {
        co_await store.clearReadRows(); // a row that could not be read stays as it is
        co_await store.insertNotes(notes);
        co_await store.insertStickers(stickersOf(notes));
    });
    co_await std::move(transaction);
    for (const Note& note : std::as_const(notes))
        m_storage.add(note);
}

QCoro::Task<void> NotesModel::afterReplace() {
    if (!m_replacing)
        co_return;
    co_await m_replaceWaiters.wait();
}

void NotesModel::releaseReplaceWaiters() {
    m_replacing = false;
    // Each waiter resumes in turn; one that starts another restore makes the rest wait again.
    m_replaceWaiters.release(nullptr, [this] { return !m_replacing; });
}

QCoro::Task<void> NotesModel::replaceWith(QList<Note> notes) {
    co_await afterReplace();
    completeNow();
    m_replacing = true;
    SQLiteDatabaseProvider& store = provider();
    // The new index is made on a worker while the store is written.
    const auto index = std::make_shared<PendingWork<NoteMemoryStorage>>(
        [notes] { return NoteMemoryStorage::ofList(notes); });
    index->start();
    NotesByDate previous = m_storage.notesByDate();
    m_storage.clear();
    notifyListeners();
    try {
        // One transaction: on a failure or a crash the store keeps the previous diary.
        std::vector<StickerData> stickers = stickersOf(notes);
        co_await store.replaceAll(notes, std::move(stickers));
        m_storage = index->take();
        m_restError = nullptr;
    } catch (...) {
        m_storage.replaceWithMap(previous);
        // Listeners last saw the empty diary.
        notifyListeners();
        releaseReplaceWaiters();
        throw;
    }
    // The previous diary's entries are let go on a worker (those a view still holds live on).
    QThreadPool::globalInstance()->start([previous = std::move(previous)]() mutable { previous.clear(); });
    platform::spawn(clearThumbnails());
    notifyListeners();
    releaseReplaceWaiters();
}

QCoro::Task<void> NotesModel::mergeWith(QList<Note> notes) {
    co_await afterReplace();
    requireWhole(); // else entries not read would come in again
    NoteMergeHelper helper(m_lastDeletedNoteCreationDates, std::move(notes), m_storage);
    helper.setUnreadRows(provider().unreadRows());
    helper.calculate();

    // A stored row that could not be read is replaced, stickers and all, by the backup's copy.
    // Their stickers are rows of them, whatever ids the backup wrote (updates: writeUpdate).
    QList<Note> repaired;
    for (const Note& note : helper.notesToRepair())
        repaired << ownedBy(note, note.id());
    QList<Note> inserted;
    for (const Note& note : helper.notesToInsert())
        inserted << ownedBy(note, note.id());
    QList<Note> updated = helper.notesToUpdate();
    if (auto [held, largest] = provider().storedStickerIds(); !held.isEmpty()) {
        largest = std::max(largest, largestStickerId({&repaired, &inserted, &updated}));
        for (QList<Note>* notes : {&repaired, &inserted, &updated})
            for (Note& note : *notes)
                note = withFreeStickerIds(note, held, largest);
    }
    if (!inserted.isEmpty() || !repaired.isEmpty()) {
        SQLiteDatabaseProvider& store = provider();
        QCoro::Task<void> transaction = store.runInTransaction([&]() -> QCoro::Task<void> {
            for (const Note& note : repaired)
                co_await store.deleteNote(note);
            co_await store.insertNotes(inserted + repaired);
            co_await store.insertStickers(stickersOf(inserted + repaired));
        });
        co_await std::move(transaction);
        QSet<qint64> repairedIds;
        for (const Note& note : inserted + repaired)
            m_storage.add(note);
        for (const Note& note : repaired)
            repairedIds.insert(note.id());
        store.forgetUnreadEntries(repairedIds);
    }
    QSet<qint64> updatedIds;
    for (const Note& note : std::as_const(updated)) {
        co_await writeUpdate(note);
        updatedIds.insert(note.id());
    }
    provider().forgetUnreadEntries(updatedIds); // their sticker rows are written anew
    notifyListeners();
}

} // namespace diary
