/*
 * Keeps a list of route names in step with the navigator's pushes, pops and replacements, and
 * answers from its end which name was recorded last.
 */
#include "navigator_route_observer.h"

#include <locator/service_locator.h>
#include <stdexcept>

namespace diary {

void NavigatorRouteObserver::didPush(const Route& route, const Route*)
{
    if (route.settings.name)
        m_names.append(*route.settings.name);
}

void NavigatorRouteObserver::didPop(const Route& route, const Route*)
{
    // An unnamed route added nothing in didPush, so taking a name off for it would drop that of a
    // route still on the stack.
    if (route.settings.name)
        removeLast();
}

void NavigatorRouteObserver::didReplace(const Route* newRoute, const Route*)
{
    removeLast();
    if (newRoute && newRoute->settings.name)
        m_names.append(*newRoute->settings.name);
}

void NavigatorRouteObserver::removeLast()
{
    // "/" is recorded first and never popped, so this is a fault of the navigator.
    if (m_names.isEmpty())
        throw std::logic_error("the route name list is empty");
    m_names.removeLast();
}

QString NavigatorRouteObserver::lastRouteName() const
{
    if (m_names.isEmpty())
        throw std::logic_error("no route has been shown yet");
    return m_names.last();
}

QString NavigatorPlus::getCurrentScreenName()
{
    return platform::ServiceLocator::instance().get<NavigationStack>()->lastRouteName();
}

} // namespace diary
