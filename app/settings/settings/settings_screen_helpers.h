#pragma once
#include "analytics/analytics_event.h"
#include "service/analytics_service.h"
#include "models/model_scope.h"
#include "models/settings_model.h"

#include <async/spawn.h>
#include <locator/service_locator.h>

// What the settings screens' controllers share: the root's models and a fire-and-forget event.
namespace diary::settings_screens {

inline ModelScope& models()
{
    return *platform::ServiceLocator::instance().get<ModelScope>();
}

inline SettingsModel& settingsModel()
{
    return *models().get<SettingsModel>();
}

inline void track(AnalyticsEvent event)
{
    AnalyticsService::trackInBackground(std::move(event));
}

} // namespace diary::settings_screens
