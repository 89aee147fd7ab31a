#pragma once
#include "note.h"
#include "unread_rows.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace diary {

class NoteMemoryStorage;

// Decides, entry by entry, how a backup merges into the local diary. Entries are matched
// by creation key, never by id: the same entry can have other ids on other devices.
class NoteMergeHelper {
public:
    NoteMergeHelper(const QList<qint64>& deletedCreationDates, QList<Note> restoredNotes,
                    const NoteMemoryStorage& storage);

    // The stored entry rows that could not be read: their ids are taken, and a backup entry of
    // the same creation key repairs the row (see `notesToRepair`); the backup's copy of an entry
    // whose sticker could not be read rewrites its stickers. Before `calculate`.
    void setUnreadRows(const QList<UnreadRow>& rows);

    // Fills the results; changes neither the index nor the database.
    void calculate();

    // Entries new to this device, with the id they get here.
    const QList<Note>& notesToInsert() const { return m_notesToInsert; }
    // Backup entries newer than their local copies, with the local id.
    const QList<Note>& notesToUpdate() const { return m_notesToUpdate; }
    // Backup entries whose stored row could not be read, with that row's id: they replace it.
    const QList<Note>& notesToRepair() const { return m_notesToRepair; }

private:
    void init();
    const Note* findLocalNoteWithSameCreationDate(const Note& note) const;
    qint64 calculateNewNoteId(const Note& note);

    const NoteMemoryStorage& m_storage;
    QList<Note> m_restoredNotes;
    QSet<qint64> m_deletedCreationDates;
    QList<Note> m_notesToInsert;
    QList<Note> m_notesToUpdate;
    QList<Note> m_notesToRepair;
    // Creation key → the id of an unread entry row holding it.
    QHash<qint64, qint64> m_unreadIdByCreationDate;
    // Local entries with a sticker row that could not be read.
    QSet<qint64> m_unreadStickerOwners;
    QList<Note> m_localNotes;
    // Creation key → the first local entry with it, in index order.
    QHash<qint64, qsizetype> m_localNoteByCreationDate;
    QSet<qint64> m_localNoteIds;
    // No id below this one is free: ids are only ever added.
    qint64 m_lowestFreeIdCandidate = 1;
};

} // namespace diary
