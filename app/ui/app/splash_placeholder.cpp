/*
 * Runs the first step as a coroutine: the main route opens only after SettingsModel's init() has
 * finished, and the predicate answers false for each route, so none is kept beneath it.
 */
#include "splash_placeholder.h"

#include "navigation/navigator.h"
#include "navigation/route_names.h"
#include "ui/di/model_scope.h"

#include <locator/service_locator.h>
#include "ui/di/settings_model.h"

#include <async/spawn.h>

namespace diary {

namespace {
QCoro::Task<void> openFirstRoute()
{
    co_await platform::ServiceLocator::instance().get<ModelScope>()->get<SettingsModel>()->init();
    NavigationService::navigator().pushNamedAndRemoveUntil(QString(routes::main),
                                                           [](const Route&) { return false; });
}
} // namespace

void SplashPlaceholder::start()
{
    platform::spawn(openFirstRoute());
}

} // namespace diary
