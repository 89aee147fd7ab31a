#pragma once
#include "route_settings.h"

namespace diary {

// One entry of the navigator's stack.
struct Route {
    enum class Kind { page, dialog };
    int id = 0;
    RouteSettings settings;
    Kind kind = Kind::page;
    // Slides up from the bottom and cannot be swiped back.
    bool fullscreenDialog = false;
};

// Hears of every change of the navigator's stack, after the navigator has made it.
class NavigatorObserver {
public:
    virtual ~NavigatorObserver() = default;
    virtual void didPush(const Route& route, const Route* previousRoute) {}
    virtual void didPop(const Route& route, const Route* previousRoute) {}
    virtual void didReplace(const Route* newRoute, const Route* oldRoute) {}
    // A route taken out other than by pop or replace (under a push with remove-until).
    virtual void didRemove(const Route& route, const Route* previousRoute) {}
};

} // namespace diary
