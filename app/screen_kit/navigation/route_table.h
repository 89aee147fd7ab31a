#pragma once
#include "route_settings.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <async/errors.h>
#include <functional>
#include <vector>

namespace diary {

// A route was pushed with arguments its screen cannot take.
class RouteArgumentError : public platform::Exception {
public:
    using Exception::Exception;
};

// A built route's page is missing or does not load.
class RoutePageError : public platform::Exception {
public:
    using Exception::Exception;
};

// No route of that name exists.
class UnknownRouteError : public platform::Exception {
public:
    using Exception::Exception;
};

// The page a route shows: a QML file and its initial properties.
struct RoutePage {
    QUrl url;
    QVariantMap properties;
};

struct RouteDefinition {
    QString name;
    // The screen's QML file inside the app's module.
    QString pagePath;
    // The screen's inputs from the route's arguments; throws RouteArgumentError.
    std::function<QVariantMap(const QVariant& arguments)> inputs;
    // A developer screen: not registered in production builds.
    bool debugOnly = false;
};

// The named routes and how each builds its screen.
class RouteTable {
public:
    // The 25 named routes in the table's order.
    static const std::vector<RouteDefinition>& routes();
    static const RouteDefinition* find(const QString& name);
    // The route the navigator may open: as find, but none for a developer screen in a
    // production build, so no payload or link reaches one there.
    static const RouteDefinition* findRegistered(const QString& name);

    // The page for a route. Throws RouteArgumentError when the arguments do not fit,
    // RoutePageError when the route's page is missing.
    static RoutePage buildPage(const RouteDefinition& route, const QVariant& arguments);

    // The page shown instead of a screen that failed to build or load.
    static RoutePage errorPage(const QString& routeName, const QString& message);
};

struct TransitionUtils {
    // True for the nine screens that open as full-screen dialogs sliding up from the bottom.
    static bool shouldUseSlideTransition(const RouteSettings& settings);
};

} // namespace diary
