/*
 * Opens the note screen and, when its results ask for the PIN, holds the caller until that route
 * has finished too, so follow-up dialogs start only after both.
 */
#include "note_opening.h"

#include "navigation/navigator.h"
#include "routes/route_names.h"

namespace diary {

QCoro::Task<void> showPinIfAsked(MainScreenResults results)
{
    if (results.shouldShowPinScreen)
        co_await NavigationService::navigator().pushNamed(routes::pin);
}

QCoro::Task<std::optional<MainScreenResults>> openNoteScreenThenPin(QVariant arguments)
{
    const QVariant closed = co_await NavigationService::navigator().pushNamed(routes::note, std::move(arguments));
    const auto results = MainScreenResults::fromResult(closed);
    if (results)
        co_await showPinIfAsked(*results);
    co_return results;
}

} // namespace diary
