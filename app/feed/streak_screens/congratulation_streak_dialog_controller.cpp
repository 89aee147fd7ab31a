/*
 * Handles the completed-streak dialog's opening and its claim button, each guarded by a flag so
 * that repeated calls from the view record and navigate once.
 */
#include "congratulation_streak_dialog_controller.h"

#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "routes/route_names.h"
#include "service/analytics_service.h"
#include "streak/streak_fields.h"

#include <async/spawn.h>
#include <locator/service_locator.h>

namespace diary {

void CongratulationStreakDialogController::opened()
{
    if (m_opened)
        return;
    m_opened = true;
    platform::spawn(platform::ServiceLocator::instance().get<CongratulationDisplayedField>()->setCongratulationWasShown());
    platform::spawn(AnalyticsService::instance().trackEvent(StreakDialogAbTestEvents::streakDialogAchievedShow()));
}

void CongratulationStreakDialogController::claimTapped()
{
    if (m_claimed)
        return;
    m_claimed = true;
    platform::spawn(AnalyticsService::instance().trackEvent(StreakDialogAbTestEvents::streakDialogAchievedClaimClick()));
    auto& navigator = NavigationService::navigator();
    // The dialog must be popped before the themes are pushed, since pop() takes the top route. A
    // second tap getting this far would pop the themes screen instead.
    navigator.pop();
    navigator.pushNamed(QString(routes::themes));
}

} // namespace diary

#include "moc_congratulation_streak_dialog_controller.cpp"
