/*
 * Picks the streak view that follows a save and suspends the caller until the route or dialog is
 * closed. The settings switch is read first, so with it off the streak service is not asked at
 * all. Otherwise the service's answer selects a pushed route, a dialog or nothing, and the result
 * tells the caller whether it had to wait for a view.
 */
#include "streak_presentation.h"

#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "routes/route_names.h"
#include "streak/streak_service.h"
#include "models/model_scope.h"
#include "models/settings_model.h"

#include <locator/service_locator.h>

namespace diary {

QCoro::Task<bool> showStreakScreenOrDialogIfNeeded(ModelScope& context)
{
    if (!context.get<SettingsModel>()->streakSelectionEnabled())
        co_return false;
    const auto behavior = platform::ServiceLocator::instance().get<StreakService>()->getStreakDialogBehavior();
    auto& navigator = NavigationService::navigator();
    switch (behavior) {
    case StreakDialogBehavior::showStreakScreen: {
        StreakScreenArguments arguments;
        // StreakScreenController stores the shown date in opened() when its own fromNote is set.
        arguments.fromNote = true;
        const RouteFuture closed = navigator.pushNamed(QString(routes::streak), QVariant::fromValue(arguments));
        co_await closed;
        co_return true;
    }
    case StreakDialogBehavior::showCongratulationsDialog: {
        const RouteFuture closed = navigator.showDialog(
            QUrl(QStringLiteral("qrc:/qt/qml/Diary/Feed/streak_screens/CongratulationStreakDialog.qml")));
        co_await closed;
        co_return true;
    }
    case StreakDialogBehavior::doNothing:
        break;
    }
    co_return false;
}

} // namespace diary
