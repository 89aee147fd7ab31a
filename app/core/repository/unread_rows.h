#pragma once
#include "data_errors.h"

#include <QList>
#include <QSet>
#include <QString>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace diary {

// A stored row that could not be read as an entry or a sticker (a value of the wrong kind, a
// content or a position that is not JSON). The rest of the diary is read without it; the row
// stays in the file as it is.
struct UnreadRow {
    bool sticker = false;
    qint64 id = 0;
    // For a sticker, the entry it is placed on.
    qint64 noteId = 0;
    // An entry's creation key, when the row holds one: a backup's copy of the entry is found by it.
    std::optional<qint64> creationKey;
    // What is wrong, in a few words of our own: never the row's text.
    QString cause;

    // "entry 7 (entry content is not JSON: …)", "sticker 3 of entry 7 (…)".
    QString describe() const
    {
        const QString which = sticker ? QStringLiteral("sticker %1 of entry %2").arg(id).arg(noteId)
                                      : QStringLiteral("entry %1").arg(id);
        return which + QStringLiteral(" (") + cause + u')';
    }
};

// The first words of a read error: the part before a parser's detail (which quotes the text it
// read) and before any quoted value, at most a line.
inline QString causeOf(const char* what) {
    QString cause = QString::fromUtf8(what);
    if (const qsizetype detail = cause.indexOf(QStringLiteral(": ")); detail >= 0)
        cause.truncate(detail);
    if (const qsizetype quoted = cause.indexOf(u'"', 1); quoted > 0 && !cause.startsWith(u'"'))
        cause.truncate(quoted);
    constexpr qsizetype most = 100;
    if (cause.size() > most)
        cause.truncate(most);
    return cause.trimmed();
}

// "2,000 entries (3, 7, 12, 15, 20 and 1,995 more) and 1 sticker (9 of entry 4)": how many
// rows of each kind, and the ids of the first `named` of them.
QString summaryOf(const QList<UnreadRow>& rows, int named = 5);

// The rows the reads of one store skipped, gathered from the threads that read them.
class UnreadRows {
public:
    // Runs `read`; when the row it reads is faulty, notes it (as `row` with the fault's words)
    // and gives false.
    template <typename Read> bool readOrNote(UnreadRow row, Read&& read)
    {
        try {
            read();
            return true;
        } catch (const TypeError& e) {
            row.cause = causeOf(e.what());
        } catch (const FormatError& e) {
            row.cause = causeOf(e.what());
        } catch (const std::invalid_argument& e) {
            row.cause = causeOf(e.what());
        }
        add(std::move(row));
        return false;
    }
    void add(UnreadRow row)
    {
        const std::lock_guard lock(m_mutex);
        if (!(row.sticker ? m_stickerIds : m_noteIds).contains(row.id)) // else read twice (a later read)
            insert(std::move(row));
    }
    QList<UnreadRow> rows() const
    {
        const std::lock_guard lock(m_mutex);
        return m_rows;
    }
    // The entries (and the stickers) a write replaced with good ones: they are read now.
    void forgetEntries(const QSet<qint64>& ids) {
        const std::lock_guard lock(m_mutex);
        QList<UnreadRow> kept = std::exchange(m_rows, {});
        m_noteIds.clear();
        m_stickerIds.clear();
        for (UnreadRow& row : kept)
            if (!ids.contains(row.sticker ? row.noteId : row.id))
                insert(std::move(row));
    }

private:
    void insert(UnreadRow row) {
        (row.sticker ? m_stickerIds : m_noteIds).insert(row.id);
        m_rows.append(std::move(row));
    }

    mutable std::mutex m_mutex;
    QList<UnreadRow> m_rows;
    QSet<qint64> m_noteIds;
    QSet<qint64> m_stickerIds;
};

} // namespace diary
