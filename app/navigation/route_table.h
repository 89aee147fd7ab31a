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
};

// The named routes and how each builds its screen.
class RouteTable {
public:
    // The 25 named routes in the table's order.
    static const std::vector<RouteDefinition>& routes();
    static const RouteDefinition* find(const QString& name);

    // The page for a route. A screen whose file is not part of the app yet shows a plain
    // page with the route's name. Throws RouteArgumentError when the arguments do not fit.
    static RoutePage buildPage(const RouteDefinition& route, const QVariant& arguments);

    // The page shown instead of a screen whose inputs failed.
    static RoutePage errorPage(const QString& routeName, const QString& message);
    static QUrl placeholderPageUrl();
};

struct TransitionUtils {
    // True for the nine screens that open as full-screen dialogs sliding up from the bottom.
    static bool shouldUseSlideTransition(const RouteSettings& settings);
};

} // namespace diary
