#pragma once
#include "settings_navigation_controller.h"

#include <memory>

namespace settingskit::demo {

// A settings screen with every kind of row: switches, check marks, an open and a closed roll-up,
// a picker behind a disclosure-detail row, the volume slider and details.
std::shared_ptr<SettingsNavigationController> makeDemoSettingsScreen();

} // namespace settingskit::demo
