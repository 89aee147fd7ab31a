/*
 * Words the list of skipped rows as one line for a reader. The rows are split into entries and
 * stickers, each group is sorted, its first few ids are named and the rest only counted. A group
 * without rows is left out, so an empty list gives an empty text.
 */
#include "unread_rows.h"

#include <QStringList>

#include <algorithm>

namespace diary {
namespace {

QString countOf(qsizetype count, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

QString summaryOf(const QList<UnreadRow>& rows, int named) {
    // In id order, whichever thread met them first.
    QList<qint64> entryIds;
    // Pairs compare by their first member, so the sticker id leads the sort and the entry id only
    // breaks ties.
    QList<std::pair<qint64, qint64>> stickerIds; // sticker, entry
    for (const UnreadRow& row : rows) {
        if (row.sticker)
            stickerIds.append({row.id, row.noteId});
        else
            entryIds.append(row.id);
    }
    std::sort(entryIds.begin(), entryIds.end());
    std::sort(stickerIds.begin(), stickerIds.end());
    // `ids` holds at most `named` items while `count` is the full number: 7 entries with 5 named
    // end as "1, 2, 3, 4, 5 and 2 more".
    const auto listed = [named](QStringList ids, qsizetype count) {
        if (count > named)
            ids << QStringLiteral("%1 more").arg(count - named);
        if (ids.size() > 1)
            return ids.mid(0, ids.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
                   ids.last();
        return ids.join(QString());
    };
    QStringList parts;
    if (!entryIds.isEmpty()) {
        QStringList ids;
        for (const qint64 id : entryIds.mid(0, named))
            ids << QString::number(id);
        parts << countOf(entryIds.size(), "entry", "entries") + QStringLiteral(" (") +
                     listed(ids, entryIds.size()) + u')';
    }
    if (!stickerIds.isEmpty()) {
        QStringList ids;
        for (const auto& [id, noteId] : stickerIds.mid(0, named))
            ids << QStringLiteral("%1 of entry %2").arg(id).arg(noteId);
        parts << countOf(stickerIds.size(), "sticker", "stickers") + QStringLiteral(" (") +
                     listed(ids, stickerIds.size()) + u')';
    }
    return parts.join(QStringLiteral(" and "));
}

} // namespace diary
