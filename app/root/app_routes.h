#pragma once
#include "navigation/route_table.h"

namespace diary {

// The app's 25 named routes and the screen each builds, from every feature library; start-up
// hands them to the navigator as it fills the service locator.
const RouteTable& appRoutes();

} // namespace diary
