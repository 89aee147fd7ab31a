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
            if (!m_localNoteByCreationDate.contains(note.creationDateTimeKey()))
                m_localNoteByCreationDate.insert(note.creationDateTimeKey(), m_localNotes.size() - 1);
            m_localNoteIds.insert(note.id());
        }
    }
}

void NoteMergeHelper::calculate() {
    init();
    for (const Note& restored : std::as_const(m_restoredNotes)) {
        if (m_deletedCreationDates.contains(restored.creationDateTimeKey()))
            continue; // deleted on this device
        const Note* local = findLocalNoteWithSameCreationDate(restored);
        if (!local) {
            m_notesToInsert.append(restored.copyWith({.id = calculateNewNoteId(restored)}));
            continue;
        }
        if (local->lastUpdatedDateTimeKey() < restored.lastUpdatedDateTimeKey())
            m_notesToUpdate.append(restored.copyWith({.id = local->id()}));
    }
}

const Note* NoteMergeHelper::findLocalNoteWithSameCreationDate(const Note& note) const {
    const auto it = m_localNoteByCreationDate.constFind(note.creationDateTimeKey());
    return it == m_localNoteByCreationDate.constEnd() ? nullptr : &m_localNotes.at(it.value());
}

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
