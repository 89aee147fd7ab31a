/*
 * Pushes the note route and, if the result asks for it, the PIN route after it; the result is
 * returned once both have closed.
 */
#include "tab_note_opening.h"

#include "navigation/navigator.h"
#include "navigation/route_names.h"

namespace diary {

QCoro::Task<std::optional<MainScreenResults>> openNoteFromTab(QVariant arguments)
{
    Navigator& navigator = NavigationService::navigator();
    const QVariant closed = co_await navigator.pushNamed(routes::note, std::move(arguments));
    const auto result = MainScreenResults::fromResult(closed);
    if (result && result->shouldShowPinScreen)
        co_await navigator.pushNamed(routes::pin);
    co_return result;
}

} // namespace diary
