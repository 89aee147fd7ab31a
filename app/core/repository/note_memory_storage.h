#pragma once
#include "note.h"
#include "util/diary_date.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <optional>

namespace diary {

// Each day's entries, days in the order in which they first entered.
class NotesByDate {
public:
    const QList<DiaryDate>& days() const { return m_days; }
    // The day's entries, or null when the day has none.
    const QList<Note>* find(const DiaryDate& day) const;
    bool contains(const DiaryDate& day) const { return m_notes.contains(day); }
    qsizetype size() const { return m_days.size(); }
    bool isEmpty() const { return m_days.isEmpty(); }

    // A new day goes to the end; a known day keeps its place.
    void insert(const DiaryDate& day, QList<Note> notes);
    void remove(const DiaryDate& day);
    void clear();

private:
    friend class NoteMemoryStorage;
    QList<Note>* findMutable(const DiaryDate& day);

    QList<DiaryDate> m_days;
    QHash<DiaryDate, QList<Note>> m_notes;
};

// The in-memory index of all entries by local calendar day.
class NoteMemoryStorage {
public:
    // Days with entries, latest first; while a deletion animates, also the day it emptied.
    const QList<DiaryDate>& trackedDatesList() const { return m_trackedDatesList; }
    const QSet<DiaryDate>& trackedDates() const { return m_trackedDates; }
    const NotesByDate& notesByDate() const { return m_notesByDate; }

    // Files the entry under its day, in place of an older copy with the same id.
    void add(const Note& note);
    // Takes out every entry with the note's id from the note's day.
    void remove(const Note& note, bool shouldRemoveFromTrackedDatesList = true);
    std::optional<Note> find(qint64 id) const;
    // Groups the entries by day in list order (each day's list keeps that order).
    void replaceWithList(const QList<Note>& notes);
    // The index `replaceWithList` makes of `notes`.
    static NoteMemoryStorage ofList(const QList<Note>& notes);
    void replaceWithMap(const NotesByDate& map);
    // Adds the entries of `earlier`, whose days come after every day here: the index becomes
    // the one `ofList` makes of this one's entries followed by those.
    void appendEarlier(const NoteMemoryStorage& earlier);
    void clear();

    // Drops the days deletions emptied from `trackedDatesList`, once the feed has animated them;
    // true when one went.
    bool dropEmptiedDays();

private:
    void insertTrackedDate(const DiaryDate& day);

    QList<DiaryDate> m_trackedDatesList;
    QSet<DiaryDate> m_trackedDates;
    NotesByDate m_notesByDate;
};

} // namespace diary
