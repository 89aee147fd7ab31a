/*
 * Hands C++ and QML the same keyboard-inset object, which the service locator holds and the first
 * request registers.
 */
#include "view_insets.h"

#include <locator/service_locator.h>
#include <QJSEngine>

namespace diary {

std::shared_ptr<ViewInsets> ViewInsets::fromLocator() {
    auto& locator = platform::ServiceLocator::instance();
    if (!locator.isRegistered<ViewInsets>())
        locator.registerSingleton<ViewInsets>(std::make_shared<ViewInsets>(), "ViewInsets");
    return locator.get<ViewInsets>();
}

ViewInsets* ViewInsets::create(QQmlEngine*, QJSEngine*)
{
    ViewInsets* object = ViewInsets::fromLocator().get();
    // Without this the engine could delete an object the locator still owns.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace diary

#include "moc_view_insets.cpp"
