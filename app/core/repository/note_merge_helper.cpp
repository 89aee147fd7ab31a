/*
 * Sorts a backup's entries into inserts, updates and repairs without writing anything itself.
 * calculate has init index the readable local entries, then takes each restored entry in turn: one
 * deleted here is dropped, one with a local match becomes an update or is left out, and the others
 * repair an unread row or count as new. Results are appended, so one helper serves one calculate.
 */
#include "note_merge_helper.h"

#include "note_memory_storage.h"

namespace diary {

NoteMergeHelper::NoteMergeHelper(const QList<qint64>& deletedCreationDates, QList<Note> restoredNotes,
                                 const NoteMemoryStorage& storage)
    : m_storage(storage)
    , m_restoredNotes(std::move(restoredNotes))
    , m_deletedCreationDates(deletedCreationDates.begin(), deletedCreationDates.end()) {}

void NoteMergeHelper::init() {
    const NotesByDate& byDate = m_storage.notesByDate();
    for (const DiaryDate& day : byDate.days()) {
        for (const Note& note : *byDate.find(day)) {
            m_localNotes.append(note);
            // The value is a position, not a pointer, since the list still grows here and may move
            // its entries.
            if (!m_localNoteByCreationDate.contains(note.creationDateTimeKey()))
                m_localNoteByCreationDate.insert(note.creationDateTimeKey(), m_localNotes.size() - 1);
            m_localNoteIds.insert(note.id());
        }
    }
}

void NoteMergeHelper::setUnreadRows(const QList<UnreadRow>& rows) {
    for (const UnreadRow& row : rows) {
        if (row.sticker) {
            m_unreadStickerOwners.insert(row.noteId);
            continue;
        }
        m_localNoteIds.insert(row.id); // the row is still there
        // A row without a creation key still blocks its id but cannot be matched for repair.
        if (row.creationKey && !m_unreadIdByCreationDate.contains(*row.creationKey))
            m_unreadIdByCreationDate.insert(*row.creationKey, row.id);
    }
}

void NoteMergeHelper::calculate() {
    init();
    for (const Note& restored : std::as_const(m_restoredNotes)) {
        if (m_deletedCreationDates.contains(restored.creationDateTimeKey()))
            continue; // deleted on this device
        const Note* local = findLocalNoteWithSameCreationDate(restored);
        if (!local) {
            // With unread row 7 under key 500, the first backup entry with key 500 takes id 7; a
            // second one finds nothing here and is inserted as new.
            if (const auto unread = m_unreadIdByCreationDate.find(restored.creationDateTimeKey());
                unread != m_unreadIdByCreationDate.end()) {
                m_notesToRepair.append(restored.copyWith({.id = unread.value()}));
                m_unreadIdByCreationDate.erase(unread); // the backup's first copy repairs it
                continue;
            }
            m_notesToInsert.append(restored.copyWith({.id = calculateNewNoteId(restored)}));
            continue;
        }
        // The backup's copy of the same version also repairs the local one's unread stickers.
        if (local->lastUpdatedDateTimeKey() < restored.lastUpdatedDateTimeKey() ||
            (local->lastUpdatedDateTimeKey() == restored.lastUpdatedDateTimeKey() &&
             m_unreadStickerOwners.remove(local->id())))
            m_notesToUpdate.append(restored.copyWith({.id = local->id()}));
    }
}

const Note* NoteMergeHelper::findLocalNoteWithSameCreationDate(const Note& note) const {
    const auto it = m_localNoteByCreationDate.constFind(note.creationDateTimeKey());
    return it == m_localNoteByCreationDate.constEnd() ? nullptr : &m_localNotes.at(it.value());
}

// With ids 1, 2 and 5 taken, backup id 2 becomes 3; a later backup id 3 is then taken too and
// becomes 4, while a free id 9 stays 9.
qint64 NoteMergeHelper::calculateNewNoteId(const Note& note) {
    qint64 id = note.id();
    if (m_localNoteIds.contains(id)) {
        while (m_localNoteIds.contains(m_lowestFreeIdCandidate))
            ++m_lowestFreeIdCandidate;
        id = m_lowestFreeIdCandidate;
    }
    m_localNoteIds.insert(id);
    return id;
}

} // namespace diary
