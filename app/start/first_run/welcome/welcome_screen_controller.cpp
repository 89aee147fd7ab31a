/*
 * Stops the ads and takes over the back gesture on the first showing, then turns each button tap
 * into a push of a named route.
 */
#include "welcome_screen_controller.h"

#include "ads/ads_plugin.h"
#include "analytics/analytics_events.h"
#include "navigation/navigator.h"
#include "routes/route_names.h"
#include "host_channels/native_interaction.h"
#include "settings/settings_screen_helpers.h"

#include <async/spawn.h>

namespace diary {

using namespace settings_screens;

void WelcomeScreenController::opened()
{
    if (m_opened)
        return;
    m_opened = true;
    auto& navigator = NavigationService::navigator();
    // The handler is tied to the id of the route on top at this moment, so this must run while the
    // welcome page is the top route.
    navigator.setBackHandler(navigator.topRouteId(), [] {
        platform::spawn(NativeInteraction::instance().openExitScreen());
    });
    platform::spawn(AdsPlugin::instance().stopAds());
}

void WelcomeScreenController::getStartedTapped()
{
    NavigationService::navigator().pushNamed(QString(routes::onboarding));
}

void WelcomeScreenController::logInTapped()
{
    track(WelcomeScreenEvents::signInClick());
    NavigationService::navigator().pushNamed(QString(routes::signIn));
}

} // namespace diary

#include "moc_welcome_screen_controller.cpp"
