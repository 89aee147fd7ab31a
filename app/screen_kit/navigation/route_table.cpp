#include "route_table.h"

#include "route_arguments.h"
#include "routes/route_names.h"
#include "config/flavor_config.h"
#include "streak/streak_service.h"

#include <QFile>
#include <array>
#include <locator/service_locator.h>

namespace diary {

namespace {

const QString modulePrefix = QStringLiteral("qrc:/qt/qml/Diary/");

// Reads the record a route expects; none when there are no arguments, a failure when the
// arguments are of another type.
template <typename T> std::optional<T> optionalRecord(const QVariant& arguments, const char* route)
{
    if (!arguments.isValid())
        return std::nullopt;
    if (arguments.metaType() != QMetaType::fromType<T>())
        throw RouteArgumentError(std::string("Wrong arguments for ") + route + ": " +
                                 (arguments.typeName() ? arguments.typeName() : "unknown"));
    return arguments.value<T>();
}

template <typename T> T requiredRecord(const QVariant& arguments, const char* route)
{
    auto record = optionalRecord<T>(arguments, route);
    if (!record)
        throw RouteArgumentError(std::string("Missing arguments for ") + route);
    return *record;
}

QVariantMap none(const QVariant&)
{
    return {};
}

QVariantMap mainInputs(const QVariant& arguments)
{
    const auto a = optionalRecord<MainScreenArguments>(arguments, "/main").value_or(MainScreenArguments());
    // The PIN flag reaches the screen too: a note screen that replaces itself with "/main"
    // relies on it to bring up the PIN screen.
    return {{QStringLiteral("isFromOnboarding"), a.isFromOnboarding},
            {QStringLiteral("shouldShowWelcomeBack"), a.shouldShowWelcomeBack},
            {QStringLiteral("shouldShowPinScreen"), a.shouldShowPinScreen},
            {QStringLiteral("dialogName"), a.dialogName ? QVariant(*a.dialogName) : QVariant()}};
}

QVariantMap pinInputs(const QVariant& arguments)
{
    const auto a = optionalRecord<PinScreenArguments>(arguments, "/pin");
    QVariant next;
    if (a && a->nextRouteSettings)
        next = QVariant::fromValue(*a->nextRouteSettings);
    return {{QStringLiteral("nextRouteSettings"), next}};
}

QVariantMap noteInputs(const QVariant& arguments)
{
    const auto a = optionalRecord<NoteScreenArguments>(arguments, "/note");
    if (!a) {
        return {{QStringLiteral("note"), QVariant()},
                {QStringLiteral("dateTime"), QVariant()},
                {QStringLiteral("mood"), QVariant()},
                {QStringLiteral("shouldOpenTemplateScreen"), false},
                {QStringLiteral("isReadMode"), false}};
    }
    return {{QStringLiteral("note"), a->noteOrInvalid()},
            {QStringLiteral("dateTime"), a->dateTime ? QVariant(*a->dateTime) : QVariant()},
            {QStringLiteral("mood"), a->mood ? QVariant(*a->mood) : QVariant()},
            {QStringLiteral("shouldOpenTemplateScreen"), a->shouldOpenTemplateScreen},
            {QStringLiteral("isReadMode"), a->isReadMode}};
}

QVariantMap imagePreviewInputs(const QVariant& arguments)
{
    const auto a = requiredRecord<ImagePreviewScreenArguments>(arguments, "/image_preview");
    return {{QStringLiteral("index"), a.index},
            {QStringLiteral("paths"), QVariant::fromValue(a.paths.data())}};
}

QVariantMap streakInputs(const QVariant& arguments)
{
    const auto a = requiredRecord<StreakScreenArguments>(arguments, "/streak");
    // Read as the screen opens; a broken streak is cleared first. A given count leaves the
    // stored one alone.
    const int count = a.actionsCount ? *a.actionsCount
                                     : platform::ServiceLocator::instance().get<StreakService>()->getStreakActionsCount();
    return {{QStringLiteral("fromNote"), a.fromNote}, {QStringLiteral("streakActionsCount"), count}};
}

using Inputs = std::function<QVariantMap(const QVariant&)>;

RouteDefinition screen(QLatin1String name, const char* page, Inputs inputs = none)
{
    return {QString(name), QString::fromLatin1(page), std::move(inputs)};
}

// A developer screen, registered only outside production.
RouteDefinition debugScreen(QLatin1String name, const char* page)
{
    RouteDefinition route = screen(name, page);
    route.debugOnly = true;
    return route;
}

} // namespace

const std::vector<RouteDefinition>& RouteTable::routes()
{
    static const std::vector<RouteDefinition> table = {
        screen(routes::welcome, "Settings/first_run/welcome/WelcomeScreen.qml"),
        screen(routes::onboarding, "Settings/first_run/onboarding/OnboardingScreen.qml"),
        screen(routes::signIn, "Settings/first_run/sign_in/SignInScreen.qml"),
        screen(routes::main, "Feed/main/MainScreen.qml", mainInputs),
        screen(routes::pin, "Settings/pin/PinScreen.qml", pinInputs),
        screen(routes::note, "Editor/NoteScreen.qml", noteInputs),
        screen(routes::imagePreview, "Feed/image_preview/ImagePreviewScreen.qml", imagePreviewInputs),
        screen(routes::templateScreen, "Editor/TemplateScreen.qml"),
        screen(routes::secureAccess, "Settings/secure_access/SecureAccessScreen.qml"),
        screen(routes::configurePin, "Settings/secure_access/ConfigurePinScreen.qml"),
        screen(routes::changePin, "Settings/secure_access/ChangePinScreen.qml"),
        screen(routes::changePinRecoveryEmail, "Settings/secure_access/ChangePinRecoveryEmailScreen.qml"),
        screen(routes::recoverPin, "Settings/secure_access/RecoverPinScreen.qml"),
        screen(routes::removePin, "Settings/secure_access/RemovePinScreen.qml"),
        screen(routes::dailyLoggingReminder, "Settings/settings/DailyLoggingReminderScreen.qml"),
        screen(routes::themes, "root/themes/ThemesScreen.qml"),
        screen(routes::logging, "Settings/settings/LoggingScreen.qml"),
        screen(routes::backupScreen, "Settings/backup_screens/BackupScreen.qml"),
        screen(routes::restoreData, "Settings/backup_screens/RestoreDataScreen.qml"),
        screen(routes::backupReminder, "Settings/backup_screens/BackupReminderScreen.qml"),
        screen(routes::deleteData, "Settings/delete_data/DeleteDataScreen.qml"),
        screen(routes::streak, "Feed/streak_screens/StreakScreen.qml", streakInputs),
        debugScreen(routes::debug, "Settings/debug/DebugScreen.qml"),
        debugScreen(routes::backupDebug, "Settings/debug/BackupDebugScreen.qml"),
        debugScreen(routes::loggingDebug, "Settings/debug/LoggingDebugScreen.qml"),
    };
    return table;
}

const RouteDefinition* RouteTable::find(const QString& name)
{
    for (const auto& r : routes())
        if (r.name == name)
            return &r;
    return nullptr;
}

const RouteDefinition* RouteTable::findRegistered(const QString& name)
{
    const RouteDefinition* route = find(name);
    if (route && route->debugOnly && FlavorConfig::instance().isProduction())
        return nullptr;
    return route;
}

RoutePage RouteTable::buildPage(const RouteDefinition& route, const QVariant& arguments)
{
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
