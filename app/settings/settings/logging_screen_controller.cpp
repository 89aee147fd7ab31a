/*
 * Passes the switches' new values to the settings model without waiting for the store to finish.
 * Only the mood switch also sends an analytics event, before storing.
 */
#include "logging_screen_controller.h"

#include "analytics/analytics_events.h"
#include "settings_screen_helpers.h"

namespace diary {

using namespace settings_screens;

void LoggingScreenController::setMoodSelectionEnabled(bool enabled)
{
    track(SettingsTabEvents::loggingChange(enabled));
    platform::spawn(settingsModel().setMoodSelectionEnabled(enabled));
}

void LoggingScreenController::setStreakSelectionEnabled(bool enabled)
{
    platform::spawn(settingsModel().setStreakSelectionEnabled(enabled));
}

} // namespace diary

#include "moc_logging_screen_controller.cpp"
