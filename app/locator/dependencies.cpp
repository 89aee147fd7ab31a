#include "dependencies.h"

#include "service/preferences_service.h"
#include "service/user_name_field.h"

#include <locator/service_locator.h>
#include <preferences_service.h>
#include <storage/key_value_store.h>
#include <time/clock.h>

namespace diary {

QCoro::Task<void> Dependencies::init()
{
    auto& locator = platform::ServiceLocator::instance();

    co_await plinth::PreferencesService::instance().init();

    locator.registerSingleton<platform::Clock>(std::make_shared<platform::SystemClock>(), "Clock");

    auto prefs = std::make_shared<PreferencesServiceImpl>(platform::KeyValueStore::shared());
    locator.registerSingleton<PreferencesService>(prefs, "PreferencesService");

    locator.registerSingleton(std::make_shared<UserNameField>(prefs), "UserNameField");
}

} // namespace diary
