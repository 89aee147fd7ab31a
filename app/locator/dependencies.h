#pragma once
#include <QCoroTask>

namespace diary {

// Fills the service locator at start-up and hands the navigator the app's routes. The order is
// binding: later services take earlier ones from the locator in their constructors.
class Dependencies {
public:
    static QCoro::Task<void> init();
    // The state holders' factories.
    static void initCubitModule();
};

} // namespace diary
