/*
 * Puts a ViewInsets into the locator on the first request, unless one is registered already, and
 * returns the registered one.
 */
#include "view_insets.h"

#include <locator/service_locator.h>

namespace diary {

std::shared_ptr<ViewInsets> ViewInsets::fromLocator() {
    auto& locator = platform::ServiceLocator::instance();
    if (!locator.isRegistered<ViewInsets>())
        locator.registerSingleton<ViewInsets>(std::make_shared<ViewInsets>(), "ViewInsets");
    return locator.get<ViewInsets>();
}

} // namespace diary
