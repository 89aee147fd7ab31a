#pragma once
#include "navigation/route_arguments.h"

#include <QCoroTask>
#include <QVariant>
#include <optional>

namespace diary {

// "/note" opened from the calendar or insights tab: waits for the note screen; when it returns
// a MainScreenResults that asks for the PIN, pushes "/pin" and waits for that too. Anything
// other than a MainScreenResults (a discard, none) gives none.
// `arguments` is a NoteScreenArguments, or invalid for "/note" without arguments.
QCoro::Task<std::optional<MainScreenResults>> openNoteFromTab(QVariant arguments);

} // namespace diary
