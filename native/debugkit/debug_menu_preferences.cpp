#include "debug_menu_preferences.h"

#include "settings/user_defaults_storage.h"

namespace debugkit {
namespace {
// Made on first use: the standard store needs the data root, which the host sets first.
corekit::UserDefaultsStorage<bool>& storage() {
    static corekit::UserDefaultsStorage<bool> stored(DebugMenuPreferences::showAnalyticsEventsToastKey,
                                                     false);
    return stored;
}
} // namespace

bool DebugMenuPreferences::showAnalyticsEventsToast() {
    return storage().wrappedValue();
}

void DebugMenuPreferences::setShowAnalyticsEventsToast(bool value) {
    storage().setWrappedValue(value);
}

corekit::ValuePublisher<bool> DebugMenuPreferences::showAnalyticsEventsToastPublisher() {
    return storage().projectedValue();
}

} // namespace debugkit
