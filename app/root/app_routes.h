#pragma once
#include "navigation/route_table.h"

namespace diary {

// The app's 25 named routes and the screen each builds, from every feature library; the app
// root hands them to the navigator.
const RouteTable& appRoutes();

} // namespace diary
