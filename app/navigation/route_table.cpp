/*
 * Maps route names to QML pages and turns a route's arguments into the page's initial properties.
 * A caller looks a definition up with find and gives it to buildPage, which runs the definition's
 * input function and picks the page's URL. The input functions read their typed record through
 * optionalRecord or requiredRecord, whose RouteArgumentError passes through buildPage to the
 * caller. errorPage builds the page to show in that case. TransitionUtils separately decides by
 * name which routes slide up.
 */
#include "route_table.h"

#include "route_arguments.h"
#include "route_names.h"
#include "streak/streak_service.h"

#include <QFile>
#include <array>
#include <locator/service_locator.h>

namespace diary {

namespace {

// buildPage checks for files under ":/qt/qml/Diary/", the same folder in QFile's notation; the two
// must change together.
const QString modulePrefix = QStringLiteral("qrc:/qt/qml/Diary/");

// Reads the record a route expects; none when there are no arguments, a failure when the
// arguments are of another type.
template <typename T> std::optional<T> optionalRecord(const QVariant& arguments, const char* route)
{
    if (!arguments.isValid())
        return std::nullopt;
    // The type must match exactly, with no conversion. Without this check value<T>() would quietly
    // return a default record for a foreign type. A QString pushed to "/pin" throws "Wrong
    // arguments for /pin: QString".
    if (arguments.metaType() != QMetaType::fromType<T>())
        throw RouteArgumentError(std::string("Wrong arguments for ") + route + ": " +
                                 (arguments.typeName() ? arguments.typeName() : "unknown"));
    return arguments.value<T>();
}

template <typename T> T requiredRecord(const QVariant& arguments, const char* route)
{
    // A wrong type already throws inside this call, so an empty result means only that no
    // arguments were given.
    auto record = optionalRecord<T>(arguments, route);
    if (!record)
        throw RouteArgumentError(std::string("Missing arguments for ") + route);
    return *record;
}

QVariantMap none(const QVariant&)
{
    return {};
}

// Without arguments the screen gets the defaults of MainScreenArguments. An unset dialogName still
// goes in, as an invalid QVariant, so the map has the same keys either way.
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
    // Stays invalid both when there are no arguments and when the record names no next route; the
    // screen cannot tell the two apart.
    QVariant next;
    if (a && a->nextRouteSettings)
        next = QVariant::fromValue(*a->nextRouteSettings);
    return {{QStringLiteral("nextRouteSettings"), next}};
}

QVariantMap noteInputs(const QVariant& arguments)
{
    const auto a = optionalRecord<NoteScreenArguments>(arguments, "/note");
    if (!a) {
        // Holds the same five keys as the map below; an input added to one must be added to the
        // other, or the page's properties would depend on whether arguments were given.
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
    // There is no default to fall back on: pushing "/image_preview" without a record throws.
    const auto a = requiredRecord<ImagePreviewScreenArguments>(arguments, "/image_preview");
    return {{QStringLiteral("index"), a.index},
            {QStringLiteral("paths"), QVariant::fromValue(a.paths.data())}};
}

QVariantMap streakInputs(const QVariant& arguments)
{
    // Checked before the service is asked, so a push with bad arguments fails without touching the
    // streak.
    const auto a = requiredRecord<StreakScreenArguments>(arguments, "/streak");
    // Read as the screen opens; a broken streak is cleared first.
    const int count = platform::ServiceLocator::instance().get<StreakService>()->getStreakActionsCount();
    return {{QStringLiteral("fromNote"), a.fromNote}, {QStringLiteral("streakActionsCount"), count}};
}

// `none` as the default keeps `inputs` callable: buildPage calls it unchecked, and an empty
// std::function would throw std::bad_function_call.
RouteDefinition route(QLatin1String name, const char* page,
                      std::function<QVariantMap(const QVariant&)> inputs = none)
{
    return {QString(name), QString::fromLatin1(page), std::move(inputs)};
}

} // namespace

const std::vector<RouteDefinition>& RouteTable::routes()
{
    // Built at the first call and never changed, so the pointers find() returns stay valid. Before
    // "::" only types and namespaces are looked up, so `routes::` in the entries does not mean
    // this method.
    static const std::vector<RouteDefinition> table = {
        route(routes::welcome, "ui/screens/welcome/WelcomeScreen.qml"),
        route(routes::onboarding, "ui/screens/onboarding/OnboardingScreen.qml"),
        route(routes::signIn, "ui/screens/sign_in/SignInScreen.qml"),
        route(routes::main, "ui/screens/main/MainScreen.qml", mainInputs),
        route(routes::pin, "ui/screens/pin/PinScreen.qml", pinInputs),
        route(routes::note, "ui/screens/note/NoteScreen.qml", noteInputs),
        route(routes::imagePreview, "ui/screens/image_preview/ImagePreviewScreen.qml", imagePreviewInputs),
        route(routes::templateScreen, "ui/screens/note/TemplateScreen.qml"),
        route(routes::secureAccess, "ui/screens/settings/SecureAccessScreen.qml"),
        route(routes::configurePin, "ui/screens/settings/ConfigurePinScreen.qml"),
        route(routes::changePin, "ui/screens/settings/ChangePinScreen.qml"),
        route(routes::changePinRecoveryEmail, "ui/screens/settings/ChangePinRecoveryEmailScreen.qml"),
        route(routes::recoverPin, "ui/screens/settings/RecoverPinScreen.qml"),
        route(routes::removePin, "ui/screens/settings/RemovePinScreen.qml"),
        route(routes::dailyLoggingReminder, "ui/screens/settings/DailyLoggingReminderScreen.qml"),
        route(routes::themes, "ui/screens/themes/ThemesScreen.qml"),
        route(routes::logging, "ui/screens/settings/LoggingScreen.qml"),
        route(routes::backupScreen, "ui/screens/backup/BackupScreen.qml"),
        route(routes::restoreData, "ui/screens/backup/RestoreDataScreen.qml"),
        route(routes::backupReminder, "ui/screens/backup/BackupReminderScreen.qml"),
        route(routes::deleteData, "ui/screens/settings/DeleteDataScreen.qml"),
        route(routes::streak, "ui/screens/streak/StreakScreen.qml", streakInputs),
        route(routes::debug, "ui/screens/debug/DebugScreen.qml"),
        route(routes::backupDebug, "ui/screens/debug/BackupDebugScreen.qml"),
        route(routes::loggingDebug, "ui/screens/debug/LoggingDebugScreen.qml"),
    };
    return table;
}

// Names are compared exactly, including case and the leading slash. An unknown name gives nullptr,
// which the caller must check before buildPage.
const RouteDefinition* RouteTable::find(const QString& name)
{
    for (const auto& r : routes())
        if (r.name == name)
            return &r;
    return nullptr;
}

QUrl RouteTable::placeholderPageUrl()
{
    return QUrl(modulePrefix + QStringLiteral("ui/app/RoutePlaceholderPage.qml"));
}

RoutePage RouteTable::buildPage(const RouteDefinition& route, const QVariant& arguments)
{
    // Runs before the file check, so bad arguments throw even when only the placeholder would be
    // shown.
    QVariantMap inputs = route.inputs(arguments);
    if (!QFile::exists(QStringLiteral(":/qt/qml/Diary/") + route.pagePath))
        return {placeholderPageUrl(), {{QStringLiteral("routeName"), route.name}}};
    // For "/pin" the file checked is ":/qt/qml/Diary/ui/screens/pin/PinScreen.qml" and the URL
    // loaded is "qrc:/qt/qml/Diary/ui/screens/pin/PinScreen.qml".
    return {QUrl(modulePrefix + route.pagePath), std::move(inputs)};
}

// Does not consult the table, so it also works for a name that has no route.
RoutePage RouteTable::errorPage(const QString& routeName, const QString& message)
{
    return {QUrl(modulePrefix + QStringLiteral("ui/app/RouteErrorPage.qml")),
            {{QStringLiteral("routeName"), routeName}, {QStringLiteral("message"), message}}};
}

bool TransitionUtils::shouldUseSlideTransition(const RouteSettings& settings)
{
    // Keep the size equal to the list: a larger size would leave empty names at the end that match
    // an empty route name, a smaller one does not compile.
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
