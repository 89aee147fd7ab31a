#pragma once
#include "data_errors.h"

#include <QList>
#include <QString>
#include <mutex>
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
    QString cause;

    // "entry 7 (entry content is not JSON: …)", "sticker 3 of entry 7 (…)".
    QString describe() const
    {
        const QString which = sticker ? QStringLiteral("sticker %1 of entry %2").arg(id).arg(noteId)
                                      : QStringLiteral("entry %1").arg(id);
        return which + QStringLiteral(" (") + cause + u')';
    }
};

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
            row.cause = QString::fromUtf8(e.what());
        } catch (const FormatError& e) {
            row.cause = QString::fromUtf8(e.what());
        } catch (const std::invalid_argument& e) {
            row.cause = QString::fromUtf8(e.what());
        }
        add(std::move(row));
        return false;
    }
    void add(UnreadRow row)
    {
        const std::lock_guard lock(m_mutex);
        for (const UnreadRow& known : m_rows)
            if (known.sticker == row.sticker && known.id == row.id)
                return; // read twice (a later read of the whole diary)
        m_rows.append(std::move(row));
    }
    QList<UnreadRow> rows() const
    {
        const std::lock_guard lock(m_mutex);
        return m_rows;
    }

private:
    mutable std::mutex m_mutex;
    QList<UnreadRow> m_rows;
};

} // namespace diary
