#pragma once
#include "repository/note.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <functional>

namespace diary {

// Generated entries for the debug screen.
struct DebugDataUtils {
    static Note createDebugNote(const QDateTime& date);
    // 100 random entries of the last 30 days.
    static QList<Note> createNotes();
    // 5 entries of the last 5 days with 3 downloaded placeholder pictures each. Fails when a
    // download or a file fails; pictures written before stay in the photos folder.
    static QCoro::Task<QList<Note>> getNotesWithPhotos();

    // Where the placeholder pictures come from: by default the host's setting (none: the
    // downloads fail). Only "http(s)://host[:port]" is accepted.
    using BaseAddressProvider = std::function<QCoro::Task<QString>()>;
    static void setPicturesBaseAddressProvider(BaseAddressProvider provider);
};

} // namespace diary
