/*
 * Selects recorded items by kind and name, and joins items into plain text for sharing; neither
 * function changes its input.
 */
#include "events/event_list_filter.h"

namespace debugkit {

QList<EventListItem> filterEventList(const QList<EventListItem>& items, const QString& searchText,
                                     const EventListSwitches& switches) {
    QList<EventListItem> kept;
    for (const auto& item : items) {
        // Off until a case turns it on, so an unknown item stays hidden even with all switches on.
        bool enabled = false;
        switch (item.category) {
        case EventListItem::Category::event:
            enabled = switches.events;
            break;
        case EventListItem::Category::error:
            enabled = switches.errors;
            break;
        case EventListItem::Category::exception:
            enabled = switches.exceptions;
            break;
        // The start and end of a timed event share one switch, so they show or hide together.
        case EventListItem::Category::startTimered:
        case EventListItem::Category::endTimered:
            enabled = switches.timered;
            break;
        case EventListItem::Category::unknown:
            break;
        }
        // The search looks at the name alone, not the details: "log" finds "Login" and
        // "UserLogout".
        if (enabled && (searchText.isEmpty() || item.name.contains(searchText, Qt::CaseInsensitive)))
            kept.append(item);
    }
    return kept;
}

QString eventListStringToShare(const QList<EventListItem>& items) {
    QString text;
    for (const auto& item : items)
        text += QStringLiteral("\u2013 ") + item.stringRepresentation() + QLatin1Char('\n');
    return text;
}

} // namespace debugkit
