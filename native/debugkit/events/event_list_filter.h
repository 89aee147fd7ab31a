#pragma once
#include "debugkit_export.h"
#include "events/event_list_item.h"

#include <QList>

namespace debugkit {

// Which kinds the event list shows.
struct DEBUGKIT_EXPORT EventListSwitches {
    bool events = true;
    bool errors = true;
    bool exceptions = true;
    bool timered = true;
};

// The items whose name contains `searchText` (any letter case; all when empty) and whose kind
// is switched on, in their order; unknown items never.
DEBUGKIT_EXPORT QList<EventListItem> filterEventList(const QList<EventListItem>& items,
                                                     const QString& searchText,
                                                     const EventListSwitches& switches);

// "– " + the text form + a line break, for every item; empty for none.
DEBUGKIT_EXPORT QString eventListStringToShare(const QList<EventListItem>& items);

} // namespace debugkit
