/*
 * Indexes entries by local calendar day in three structures that change together: the entries of
 * each day, the set of days that have entries, and a list of days sorted latest first. Single
 * edits go through `add` and `remove`; a bulk load goes from `replaceWithList` through `ofList` to
 * `replaceWithMap`. The sorted list alone may hold a day without entries, from a `remove` that
 * keeps it until `dropEmptiedDays` runs.
 */
#include "note_memory_storage.h"

#include <algorithm>

namespace diary {

const QList<Note>* NotesByDate::find(const DiaryDate& day) const {
    const auto it = m_notes.constFind(day);
    return it == m_notes.constEnd() ? nullptr : &it.value();
}

QList<Note>* NotesByDate::findMutable(const DiaryDate& day) {
    const auto it = m_notes.find(day);
    return it == m_notes.end() ? nullptr : &it.value();
}

void NotesByDate::insert(const DiaryDate& day, QList<Note> notes) {
    // This test must come before the insertion below, after which the day would always be found
    // and never reach `m_days`.
    if (!m_notes.contains(day))
        m_days.append(day);
    m_notes.insert(day, std::move(notes));
}

void NotesByDate::remove(const DiaryDate& day) {
    if (m_notes.remove(day))
        m_days.removeOne(day);
}

void NotesByDate::clear() {
    m_days.clear();
    m_notes.clear();
}

// The reversed comparison matches the descending list, as the binary search requires: 4 May goes
// into [5 May, 3 May] at index 1.
void NoteMemoryStorage::insertTrackedDate(const DiaryDate& day) {
    // Latest day first: the first position whose day is earlier.
    const auto at = std::upper_bound(m_trackedDatesList.begin(), m_trackedDatesList.end(), day,
                                     [](const DiaryDate& a, const DiaryDate& b) { return a > b; });
    m_trackedDatesList.insert(at, day);
}

void NoteMemoryStorage::add(const Note& note) {
    const DiaryDate day = note.date();
    if (!m_trackedDates.contains(day)) {
        m_trackedDates.insert(day);
        // A day emptied by a deletion may still be listed, waiting for the feed to drop it:
        // it takes that place again rather than being listed twice.
        if (!m_trackedDatesList.contains(day))
            insertTrackedDate(day);
    }
    QList<Note>* list = m_notesByDate.findMutable(day);
    if (!list) {
        m_notesByDate.insert(day, {note});
        return;
    }
    // Just this day's list is searched, so when an entry's date changes, the caller has to
    // `remove` the old copy from its former day.
    list->removeIf([&](const Note& old) { return old.id() == note.id(); });
    list->prepend(note);
    // `Note::operator<` puts the larger time key first and, at equal keys, the larger id.
    std::sort(list->begin(), list->end());
}

void NoteMemoryStorage::remove(const Note& note, bool shouldRemoveFromTrackedDatesList) {
    const DiaryDate day = note.date();
    QList<Note>* list = m_notesByDate.findMutable(day);
    if (!list)
        return;
    list->removeIf([&](const Note& old) { return old.id() == note.id(); });
    if (!list->isEmpty())
        return;
    m_notesByDate.remove(day);
    // When the flag is false the day stays listed but still leaves the set below; that difference
    // is what `dropEmptiedDays` looks for.
    if (shouldRemoveFromTrackedDatesList)
        m_trackedDatesList.removeAll(day);
    m_trackedDates.remove(day);
}

// Scans day by day, so the cost grows with the number of entries; the result is a copy that stays
// valid when the index changes.
std::optional<Note> NoteMemoryStorage::find(qint64 id) const {
    for (const DiaryDate& day : m_notesByDate.days())
        for (const Note& note : *m_notesByDate.find(day))
            if (note.id() == id)
                return note;
    return std::nullopt;
}

void NoteMemoryStorage::replaceWithList(const QList<Note>& notes) {
    *this = ofList(notes);
}

// Nothing is sorted within a day, so the input order shows until an `add` to that day sorts its
// list.
NoteMemoryStorage NoteMemoryStorage::ofList(const QList<Note>& notes) {
    NotesByDate map;
    LocalDays localDays;
    for (const Note& note : notes) {
        const DiaryDate day = localDays.of(note.dateTimeKey());
        if (QList<Note>* list = map.findMutable(day))
            list->append(note);
        else
            map.insert(day, {note});
    }
    NoteMemoryStorage storage;
    storage.replaceWithMap(map);
    return storage;
}

void NoteMemoryStorage::replaceWithMap(const NotesByDate& map) {
    m_notesByDate = map;
    m_trackedDatesList = map.days();
    // The map keeps its days in order of arrival, so the copy has to be sorted before
    // `insertTrackedDate` can search it.
    std::sort(m_trackedDatesList.begin(), m_trackedDatesList.end(), std::greater<>());
    m_trackedDates = QSet<DiaryDate>(map.days().begin(), map.days().end());
}

void NoteMemoryStorage::appendEarlier(const NoteMemoryStorage& earlier) {
    const NotesByDate& map = earlier.notesByDate();
    for (const DiaryDate& day : map.days()) {
        const QList<Note>& notes = *map.find(day);
        // A day known to both sides is merged through `add`, which replaces equal ids and sorts;
        // other days take their list whole.
        if (m_notesByDate.contains(day) || m_trackedDates.contains(day)) {
            for (const Note& note : notes)
                add(note);
            continue;
        }
        m_notesByDate.insert(day, notes);
        m_trackedDates.insert(day);
        insertTrackedDate(day);
    }
}

void NoteMemoryStorage::clear() {
    m_trackedDatesList.clear();
    m_trackedDates.clear();
    m_notesByDate.clear();
}

bool NoteMemoryStorage::dropEmptiedDays() {
    // A day that has entries again keeps its place.
    return m_trackedDatesList.removeIf([this](const DiaryDate& day) { return !m_trackedDates.contains(day); }) > 0;
}

} // namespace diary
