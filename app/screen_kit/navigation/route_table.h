#pragma once
#include "route_settings.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <async/errors.h>
#include <functional>
#include <optional>
#include <string>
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

// The named routes and how each builds its screen. The screen kit knows no screen: the app fills
// the table and hands it to the navigator.
class RouteTable {
public:
    RouteTable() = default;
    explicit RouteTable(std::vector<RouteDefinition> routes);

    // The routes in the table's order.
    const std::vector<RouteDefinition>& routes() const { return m_routes; }
    const RouteDefinition* find(const QString& name) const;
    // The route the navigator may open: as find, but none for a developer screen in a
    // production build, so no payload or link reaches one there.
    const RouteDefinition* findRegistered(const QString& name) const;

    // The page for a route. Throws RouteArgumentError when the arguments do not fit,
    // RoutePageError when the route's page is missing.
    static RoutePage buildPage(const RouteDefinition& route, const QVariant& arguments);

    // The page shown instead of a screen that failed to build or load.
    static RoutePage errorPage(const QString& routeName, const QString& message);

private:
    std::vector<RouteDefinition> m_routes;
};

// Reads the record a route expects; none when there are no arguments. Throws RouteArgumentError
// when the arguments are of another type.
template <typename T> std::optional<T> optionalRouteRecord(const QVariant& arguments, const char* route)
{
    if (!arguments.isValid())
        return std::nullopt;
    if (arguments.metaType() != QMetaType::fromType<T>())
        throw RouteArgumentError(std::string("Wrong arguments for ") + route + ": " +
                                 (arguments.typeName() ? arguments.typeName() : "unknown"));
    return arguments.value<T>();
}

// As optionalRouteRecord, and throws RouteArgumentError when there are no arguments.
template <typename T> T requiredRouteRecord(const QVariant& arguments, const char* route)
{
    auto record = optionalRouteRecord<T>(arguments, route);
    if (!record)
        throw RouteArgumentError(std::string("Missing arguments for ") + route);
    return *record;
}

struct TransitionUtils {
    // True for the nine screens that open as full-screen dialogs sliding up from the bottom.
    static bool shouldUseSlideTransition(const RouteSettings& settings);
};

} // namespace diary
