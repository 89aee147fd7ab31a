/*
 * Finds a named route in a table, turns its definition and arguments into a page URL with initial
 * properties, and picks the routes that slide up. A definition from find or findRegistered goes to
 * buildPage, which throws when the arguments or the page file fail; errorPage needs neither and
 * gives the page to show then. Lookups return pointers into the table, so they last no longer than
 * it does.
 */
#include "route_table.h"

#include "route_arguments.h"
#include "config/flavor_config.h"
#include "routes/route_names.h"

#include <QFile>
#include <array>

namespace diary {

namespace {

// The URL form of the resource folder that buildPage tests as ":/qt/qml/Diary/", because QFile
// does not take qrc URLs; change both together.
const QString modulePrefix = QStringLiteral("qrc:/qt/qml/Diary/");

} // namespace

RouteTable::RouteTable(std::vector<RouteDefinition> routes)
    : m_routes(std::move(routes))
{
}

const RouteDefinition* RouteTable::find(const QString& name) const
{
    // With duplicate names the first entry wins.
    for (const auto& r : m_routes)
        if (r.name == name)
            return &r;
    return nullptr;
}

const RouteDefinition* RouteTable::findRegistered(const QString& name) const
{
    const RouteDefinition* route = find(name);
    if (route && route->debugOnly && FlavorConfig::instance().isProduction())
        return nullptr;
    return route;
}

RoutePage RouteTable::buildPage(const RouteDefinition& route, const QVariant& arguments)
{
    // Runs before the file check, so unfit arguments are reported even when the page is missing
    // too.
    QVariantMap inputs = route.inputs(arguments);
    // A misspelt path fails here rather than in the view.
    if (!QFile::exists(QStringLiteral(":/qt/qml/Diary/") + route.pagePath))
        throw RoutePageError("The page " + route.pagePath.toStdString() + " of \"" + route.name.toStdString() +
                             "\" is not part of the app");
    return {QUrl(modulePrefix + route.pagePath), std::move(inputs)};
}

RoutePage RouteTable::errorPage(const QString& routeName, const QString& message)
{
    return {QUrl(modulePrefix + QStringLiteral("ScreenKit/navigation/RouteErrorPage.qml")),
            {{QStringLiteral("routeName"), routeName}, {QStringLiteral("message"), message}}};
}

bool TransitionUtils::shouldUseSlideTransition(const RouteSettings& settings)
{
    static const std::array<QLatin1String, 9> slideUp = {
        routes::dailyLoggingReminder,
        routes::backupReminder,
        routes::secureAccess,
        routes::themes,
        routes::debug,
        routes::logging,
        routes::backupScreen,
        routes::deleteData,
        routes::restoreData,
    };
    if (!settings.name)
        return false;
    for (const auto& name : slideUp)
        if (*settings.name == name)
            return true;
    return false;
}

} // namespace diary

#include "moc_route_arguments.cpp"
#include "moc_route_settings.cpp"
