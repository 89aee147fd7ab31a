#pragma once
#include "navigation_stack.h"
#include "navigator_observer.h"

#include <QStringList>

namespace diary {

// Records the names of the named routes as they are shown, so code without a view can ask
// which screen is on top. Removals other than pop and replace are not recorded, so the list
// may keep names of routes that are gone.
class NavigatorRouteObserver : public NavigatorObserver, public NavigationStack {
public:
    void didPush(const Route& route, const Route* previousRoute) override;
    void didPop(const Route& route, const Route* previousRoute) override;
    void didReplace(const Route* newRoute, const Route* oldRoute) override;

    // The last recorded name.
    QString lastRouteName() const override;
    const QStringList& routeNames() const { return m_names; }

private:
    void removeLast();
    QStringList m_names;
};

// `NavigatorPlus.getCurrentScreenName()`: the last route name of the registered NavigationStack.
struct NavigatorPlus {
    static QString getCurrentScreenName();
};

} // namespace diary
