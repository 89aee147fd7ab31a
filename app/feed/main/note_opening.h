#pragma once
#include "navigation/route_arguments.h"

#include <QCoroTask>
#include <QVariant>
#include <optional>

namespace diary {

// Every "/note" opening for an entry ends the same way: when the screen returns a
// MainScreenResults that asks for the PIN, "/pin" is pushed and waited for before anything
// else opens (nothing may stand above the lock screen).
QCoro::Task<void> showPinIfAsked(MainScreenResults results);

// Pushes "/note" with `arguments` (a NoteScreenArguments, or invalid for none), waits for it,
// then showPinIfAsked. Gives the results; anything other than a MainScreenResults (a discard,
// none) gives none.
QCoro::Task<std::optional<MainScreenResults>> openNoteScreenThenPin(QVariant arguments);

} // namespace diary
