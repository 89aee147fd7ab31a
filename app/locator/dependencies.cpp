#include "dependencies.h"

#include "daily_reminders/daily_notification_scheduler.h"
#include "daily_reminders/daily_reminder_storage.h"
#include "daily_reminders/notification_permission_field.h"
#include "navigation/navigator.h"
#include "navigation/navigator_route_observer.h"
#include "root/app_routes.h"
#include "host_channels/native_image_plugin.h"
#include "host_channels/notifications_plugin.h"
#include "service/new_feature_manager.h"
#include "service/preferences_service.h"
#include "service/user_name_field.h"
#include "streak/streak_actions.h"
#include "streak/streak_fields.h"
#include "streak/streak_service.h"
#include "note_screen_cubit.h"
#include "toolbar_icon_cubit.h"

#include <locator/service_locator.h>
#include <preferences_service.h>
#include <storage/key_value_store.h>
#include <time/clock.h>

namespace diary {

void Dependencies::initCubitModule()
{
    auto& locator = platform::ServiceLocator::instance();
    // Each lookup makes a new holder for the page that asks; the services they take are
    // registered by the time a page exists.
    locator.registerFactory<NoteScreenCubit>(
        [] {
            return std::make_shared<NoteScreenCubit>(
                platform::ServiceLocator::instance().get<StreakService>());
        },
        "NoteScreenCubit");
    locator.registerFactory<ToolbarIconCubit>(
        [] {
            return std::make_shared<ToolbarIconCubit>(
                platform::ServiceLocator::instance().get<PreferencesService>());
        },
        "ToolbarIconCubit");
}

QCoro::Task<void> Dependencies::init()
{
    auto& locator = platform::ServiceLocator::instance();

    co_await plinth::PreferencesService::instance().init();

    initCubitModule();

    // The host registers the process's clock before it starts the app; run without a host
    // (the app's own tests), the app takes the system's.
    if (!locator.isRegistered<platform::Clock>())
        locator.registerSingleton<platform::Clock>(std::make_shared<platform::SystemClock>(), "Clock");

    auto prefs = std::make_shared<PreferencesServiceImpl>(platform::KeyValueStore::shared());
    locator.registerSingleton<PreferencesService>(prefs, "PreferencesService");

    locator.registerSingleton(std::make_shared<UserNameField>(prefs), "UserNameField");
    locator.registerSingleton(std::make_shared<CongratulationDisplayedField>(prefs), "CongratulationDisplayedField");
    locator.registerSingleton(std::make_shared<StreakScreenLastShownDateField>(prefs),
                              "StreakScreenLastShownDateField");
    auto streakActionsField = std::make_shared<StreakActionsField>(prefs);
    locator.registerSingleton(streakActionsField, "StreakActionsField");

    auto permissionField = std::make_shared<NotificationPermissionField>(false, prefs);
    permissionField->init();
    locator.registerSingleton(permissionField, "NotificationPermissionField");

    locator.registerSingleton(std::make_shared<StreakActions>(streakActionsField), "StreakActions");

    // Takes the preferences from the locator.
    auto reminderStorage = std::make_shared<DailyReminderStorage>();
    reminderStorage->init();
    locator.registerSingleton(reminderStorage, "DailyReminderStorage");

    locator.registerSingleton(NotificationsPlugin::shared(), "NotificationsPlugin");
    locator.registerSingleton(std::make_shared<NativeImagePlugin>(), "NativeImagePlugin");
    locator.registerSingleton(std::make_shared<NewFeatureManager>(prefs), "NewFeatureManager");

    // These two take what they need from the locator: the order above is binding.
    locator.registerSingleton(std::make_shared<StreakService>(), "StreakService");
    locator.registerSingleton(std::make_shared<DailyNotificationScheduler>(), "DailyNotificationScheduler");

    // The route observer, also known as the navigation stack, comes last.
    auto routeObserver = std::make_shared<NavigatorRouteObserver>();
    locator.registerSingleton<NavigatorRouteObserver>(routeObserver, "NavigatorRouteObserver");
    locator.registerSingleton<NavigationStack>(routeObserver, "NavigationStack");
    // The navigator opens the app's routes from here on, whether a root is built or not.
    NavigationService::navigator().setRouteTable(appRoutes());
}

} // namespace diary
