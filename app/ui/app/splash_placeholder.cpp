#include "splash_placeholder.h"

#include "navigation/navigator.h"
#include "navigation/route_names.h"
#include "ui/di/model_scope.h"
#include "ui/di/settings_model.h"

#include <async/spawn.h>

namespace diary {

namespace {
QCoro::Task<void> openFirstRoute()
{
    co_await ModelScope::instance().get<SettingsModel>()->init();
    NavigationService::navigator().pushNamedAndRemoveUntil(QString(routes::main),
                                                           [](const Route&) { return false; });
}
} // namespace

void SplashPlaceholder::start()
{
    platform::spawn(openFirstRoute());
}

} // namespace diary
