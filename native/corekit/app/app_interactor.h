#pragma once
#include "corekit_export.h"

#include <memory>
#include <optional>

namespace corekit {

class IVelmoraApplication;

enum class AppInteractorSource { store = 0, installedApp = 1 };
COREKIT_EXPORT std::optional<AppInteractorSource> appInteractorSourceFromRaw(int raw);

// Whether another app of the catalogue is installed, and opening it (or its store page).
class COREKIT_EXPORT AppInteractor {
public:
    // Tries the app's launch link and its counterpart's; the paid edition first when the app
    // asked for is free.
    static bool isInstalled(const IVelmoraApplication& app);
    // Opens the first installed edition; otherwise the store page of the app asked for.
    static AppInteractorSource openApp(const IVelmoraApplication& app);
};

} // namespace corekit
