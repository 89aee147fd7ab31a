/*
 * Maps each route name to the QML page it opens and to a function that turns the route's arguments
 * into the page's input properties. appRoutes holds the table; the *Inputs functions are stored in
 * it and work on the arguments given when a route is opened. Keys in the returned maps are the
 * names the QML side receives, so a renamed property has to change in both places.
 */
#include "app_routes.h"

#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "streak/streak_service.h"

#include <locator/service_locator.h>

namespace diary {

namespace {

// The main screen's last tab: the settings, a library the feed does not build on.
const QString settingsTab = QStringLiteral("qrc:/qt/qml/Diary/Settings/settings/SettingsTab.qml");

// The default for routes without inputs: whatever arguments come along are ignored.
QVariantMap none(const QVariant&)
{
    return {};
}

// Opening "/main" without arguments is allowed and acts as a default MainScreenArguments. A
// missing dialog name is passed as an invalid QVariant, which QML sees as undefined, so it stays
// distinct from an empty name.
QVariantMap mainInputs(const QVariant& arguments)
{
    const auto a = optionalRouteRecord<MainScreenArguments>(arguments, "/main").value_or(MainScreenArguments());
    // The PIN flag reaches the screen too: a note screen that replaces itself with "/main"
    // relies on it to bring up the PIN screen.
    return {{QStringLiteral("isFromOnboarding"), a.isFromOnboarding},
            {QStringLiteral("shouldShowWelcomeBack"), a.shouldShowWelcomeBack},
            {QStringLiteral("shouldShowPinScreen"), a.shouldShowPinScreen},
            {QStringLiteral("dialogName"), a.dialogName ? QVariant(*a.dialogName) : QVariant()},
            {QStringLiteral("settingsTab"), QUrl(settingsTab)}};
}

// Stays invalid unless the arguments are there and name a following route. The route settings are
// passed on whole, so the next screen's own arguments survive the PIN step.
QVariantMap pinInputs(const QVariant& arguments)
{
    const auto a = optionalRouteRecord<PinScreenArguments>(arguments, "/pin");
    QVariant next;
    if (a && a->nextRouteSettings)
        next = QVariant::fromValue(*a->nextRouteSettings);
    return {{QStringLiteral("nextRouteSettings"), next}};
}

// Both branches return the same five keys, so the page gets a complete set with or without
// arguments. A new input has to be added to both.
QVariantMap noteInputs(const QVariant& arguments)
{
    const auto a = optionalRouteRecord<NoteScreenArguments>(arguments, "/note");
    if (!a) {
        return {{QStringLiteral("note"), QVariant()},
                {QStringLiteral("dateTime"), QVariant()},
                {QStringLiteral("mood"), QVariant()},
                {QStringLiteral("shouldOpenTemplateScreen"), false},
                {QStringLiteral("isReadMode"), false}};
    }
    // Date and mood are tested for presence, not value, so a mood of 0 is passed on as 0 and only
    // an absent one becomes undefined.
    return {{QStringLiteral("note"), a->noteOrInvalid()},
            {QStringLiteral("dateTime"), a->dateTime ? QVariant(*a->dateTime) : QVariant()},
            {QStringLiteral("mood"), a->mood ? QVariant(*a->mood) : QVariant()},
            {QStringLiteral("shouldOpenTemplateScreen"), a->shouldOpenTemplateScreen},
            {QStringLiteral("isReadMode"), a->isReadMode}};
}

// Unlike the note and PIN routes this one has no default: the preview needs its arguments to have
// any pictures to show.
QVariantMap imagePreviewInputs(const QVariant& arguments)
{
    const auto a = requiredRouteRecord<ImagePreviewScreenArguments>(arguments, "/image_preview");
    return {{QStringLiteral("index"), a.index},
            {QStringLiteral("paths"), QVariant::fromValue(a.paths.data())}};
}

QVariantMap streakInputs(const QVariant& arguments)
{
    // The service is asked only when no count was given. A given 0 is still a given count and is
    // used as it is.
    const auto a = requiredRouteRecord<StreakScreenArguments>(arguments, "/streak");
    // Read as the screen opens; a broken streak is cleared first. A given count leaves the
    // stored one alone.
    const int count = a.actionsCount ? *a.actionsCount
                                     : platform::ServiceLocator::instance().get<StreakService>()->getStreakActionsCount();
    return {{QStringLiteral("fromNote"), a.fromNote}, {QStringLiteral("streakActionsCount"), count}};
}

using Inputs = std::function<QVariantMap(const QVariant&)>;

// Pages are written relative to a common base, unlike settingsTab, which is a full qrc address
// handed straight to the main screen.
RouteDefinition screen(QLatin1String name, const char* page, Inputs inputs = none)
{
    return {QString(name), QString::fromLatin1(page), std::move(inputs)};
}

// A developer screen, registered only outside production.
RouteDefinition debugScreen(QLatin1String name, const char* page)
{
    // This only sets the mark; the entry stays in the table, and whoever reads the table has to
    // act on it.
    RouteDefinition route = screen(name, page);
    route.debugOnly = true;
    return route;
}

} // namespace

// The returned reference stays valid until the process ends, so callers may keep it.
const RouteTable& appRoutes()
{
    // Built on the first call and shared by later ones. A route needs its line here to be
    // reachable by name; one whose page takes inputs must name its function too, or its arguments
    // are dropped by none.
    static const RouteTable table({
        screen(routes::welcome, "Start/first_run/welcome/WelcomeScreen.qml"),
        screen(routes::onboarding, "Start/first_run/onboarding/OnboardingScreen.qml"),
        screen(routes::signIn, "Start/first_run/sign_in/SignInScreen.qml"),
        screen(routes::main, "Feed/main/MainScreen.qml", mainInputs),
        screen(routes::pin, "Start/pin/PinScreen.qml", pinInputs),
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
        debugScreen(routes::debug, "Start/debug/DebugScreen.qml"),
        debugScreen(routes::backupDebug, "Start/debug/BackupDebugScreen.qml"),
        debugScreen(routes::loggingDebug, "Start/debug/LoggingDebugScreen.qml"),
    });
    return table;
}

} // namespace diary
